#!/usr/bin/env bash
# command_line.sh CLIENT CLIENT_FULLSCREEN WORK_DIR [TILED_FIXTURE_DIR]
# Without any display: --help and --version answer and exit 0; misuse prints one line on
# stderr and exits 2 before any window is tried (which would end with -1 here). A Tiled map is
# converted into the cache before any window (a second start finds it unchanged), and one that
# cannot be converted ends with the converter's one line and exit code 1.
set -uo pipefail

client=$1
fullscreen=$2
work=$3
fixture=${4:-}
rm -rf "$work"
mkdir -p "$work"
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# run EXPECTED_CODE PROGRAM ARGS...: output in $work/out and $work/err.
run() {
  local expected=$1
  shift
  (cd "$work" && "$@") > "$work/out" 2> "$work/err"
  local code=$?
  [ "$code" -eq "$expected" ] || fail "$* ended with $code, expected $expected; stderr: $(cat "$work/err")"
}

for program in "$client" "$fullscreen"; do
  name=$(basename "$program")
  run 0 "$program" --help
  for option in --data --scale --fullscreen --help --version; do
    grep -q -- "^  $option" "$work/out" || fail "$name --help does not list $option"
  done
  grep -q "^usage: $name" "$work/out" || fail "$name --help does not start with its usage"
  [ -s "$work/err" ] && fail "$name --help wrote to stderr"

  run 0 "$program" --version
  grep -Eq "^$name [0-9]+\.[0-9]+\.[0-9]+$" "$work/out" || fail "$name --version printed: $(cat "$work/out")"

  for misuse in "--bogus" "--scale 0" "--scale" "--data $work/missing" "extra"; do
    # shellcheck disable=SC2086  # the misuse is split into its words on purpose
    run 2 "$program" $misuse
    [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$name $misuse: not one line on stderr: $(cat "$work/err")"
    [ -s "$work/out" ] && fail "$name $misuse wrote to stdout"
  done
done
[ -z "$(ls -A "$work" | grep -v -e '^out$' -e '^err$')" ] || fail "something was written into the working folder"

if [ -n "$fixture" ]; then
  export XDG_CACHE_HOME="$work/cache"
  run 1 "$client" "$work/missing.tmx"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "a missing map: not one line on stderr: $(cat "$work/err")"
  grep -q "^isowalk: .*missing.tmx: cannot open the file" "$work/err" || fail "a missing map: $(cat "$work/err")"
  run 2 "$client" "$fixture/map.tmx" --block
  # Converted, then no window: the exit code of a failed window creation.
  run 255 "$client" "$fixture/map.tmx" --block solid
  grep -q "^converted $fixture/map.tmx into $work/cache/isowalk/maps/" "$work/out" || fail "not converted: $(cat "$work/out")"
  run 255 "$client" "$fixture/map.tmx" --block solid
  grep -q "^$fixture/map.tmx unchanged: playing $work/cache/isowalk/maps/" "$work/out" || fail "converted again: $(cat "$work/out")"
  # Other options, another folder.
  run 255 "$client" "$fixture/map.tmx"
  grep -q "^converted " "$work/out" || fail "other options found the first folder: $(cat "$work/out")"
  [ "$(ls "$work/cache/isowalk/maps" | wc -l)" -eq 2 ] || fail "not one cache folder per map and options"
fi
echo ok
