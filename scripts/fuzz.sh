#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan) in build/fuzz and runs each
# for a bounded time on its seeds (the content writers' files and the sample world) and on the
# corpus earlier runs left in build/fuzz/corpus/.
#
#   scripts/fuzz.sh [TARGET...]      sprite_file sprite_list map_file window_messages sprite_manifest
#                                    tiled_map png_image tiled_nesting amplification (default: all)
#   CLIENT_FUZZ_SECONDS=3600 scripts/fuzz.sh map_file      a longer run of one target
#   CLIENT_FUZZ_RUNS=10000000 scripts/fuzz.sh map_file     a run of that many executions
#
# CLIENT_FUZZ_SECONDS: seconds per target (default 60; no time limit when only
# CLIENT_FUZZ_RUNS is given). CLIENT_FUZZ_RUNS: executions per target. Runs of different
# targets may go side by side, one per core. An input that crashes, hangs, leaks or
# breaks a checked rule is copied to fuzz/regressions/<target>/, which the ordinary test suites
# replay, and the run fails. Prints, per target, the executions run and the final coverage.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/fuzz.sh [--help] [sprite_file|sprite_list|map_file|window_messages|sprite_manifest|tiled_map|png_image|tiled_nesting|amplification ...]"
all_targets=(sprite_file sprite_list map_file window_messages sprite_manifest tiled_map png_image tiled_nesting amplification)
targets=()
for arg in "$@"; do
  case "$arg" in
    -h|--help)
      echo "$usage"
      echo "CLIENT_FUZZ_SECONDS: seconds per target (default 60); CLIENT_FUZZ_RUNS: executions per target"
      exit 0 ;;
    sprite_file|sprite_list|map_file|window_messages|sprite_manifest|tiled_map|png_image|tiled_nesting|amplification) targets+=("$arg") ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
positive() { [[ "$1" =~ ^[1-9][0-9]*$ ]]; }
runs_limit=${CLIENT_FUZZ_RUNS:-}
if [ -n "$runs_limit" ] && ! positive "$runs_limit"; then
  echo "fuzz.sh: CLIENT_FUZZ_RUNS must be a positive number of executions" >&2
  exit 2
fi
if [ -n "$runs_limit" ] && [ -z "${CLIENT_FUZZ_SECONDS:-}" ]; then
  seconds=0  # libFuzzer: no time limit
else
  seconds=${CLIENT_FUZZ_SECONDS:-60}
  if ! positive "$seconds"; then
    echo "fuzz.sh: CLIENT_FUZZ_SECONDS must be a positive number of seconds" >&2
    exit 2
  fi
fi
limits=(-max_total_time="$seconds")
[ -n "$runs_limit" ] && limits+=(-runs="$runs_limit")

# Preset "fuzz": clang, RelWithDebInfo, neither the suites nor SDL.
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target make_fuzz_seeds worldgen "${targets[@]/%/_fuzz}"

# Seeds: the writers' small files, and the sample world's list, sprites and map. Each run
# writes its own, so that runs side by side do not remove each other's.
scratch="$(mktemp -d "$PWD/$build/run.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
seeds="$scratch/seeds"
"$build/fuzz/make_fuzz_seeds" "$seeds"
"$build/worldgen" "$scratch/sample" >/dev/null
cp "$scratch/sample/SpriteList.txt" "$seeds/sprite_list/sample.txt"
cp "$scratch/sample/"*.spr "$seeds/sprite_file/"
cp "$scratch/sample/map_01.map" "$seeds/map_file/sample.map"

# Small inputs keep each run fast; the sample world's larger files are cut to this size when
# they are read as seeds, which still leaves their headers and first records.
max_len() {
  case "$1" in
    window_messages) echo 1024 ;;
    amplification) echo 64 ;;
    *) echo 4096 ;;
  esac
}

# The memory a run may reach before libFuzzer stops it as a failure. The hostile-input targets
# get a tighter one: their inputs ask for gigabytes, and the readers' budgets (256 MiB of
# pixels or tile ids) with the sanitizers' own overhead must stay well below it; so must any
# single allocation.
memory_limits() {
  case "$1" in
    tiled_nesting|amplification) echo "-rss_limit_mb=1024 -malloc_limit_mb=512" ;;
    *) echo "-rss_limit_mb=2560" ;;
  esac
}

failed=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/*
  echo "fuzzing $target${runs_limit:+ for $runs_limit executions}$([ "$seconds" -gt 0 ] && echo " for ${seconds}s")"
  status=0
  "$build/fuzz/${target}_fuzz" "${limits[@]}" -max_len="$(max_len "$target")" -timeout=20 \
    $(memory_limits "$target") -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$seeds/$target" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  summary+=("$target: ${runs:-?} executions, cov ${cov:-?}, exit $status")
  if [ "$status" -ne 0 ] || compgen -G "$artifacts/*" >/dev/null; then
    failed=1
    for found in "$artifacts"/*; do
      [ -f "$found" ] || continue
      mkdir -p "fuzz/regressions/$target"
      cp "$found" "fuzz/regressions/$target/$(basename "$found")"
      echo "fuzz.sh: $target failed on $found, kept as fuzz/regressions/$target/$(basename "$found")" >&2
    done
    tail -n 40 "$log" >&2
  fi
done
printf '%s\n' "${summary[@]}"
exit "$failed"
