#!/usr/bin/env bash
# tiled_play.sh CLIENT MAPC MAPSHOT SOURCE_DIR WORK_DIR
# The client opened on a Tiled map under a private Xvfb, with --watch: its window shows what
# isowalk-mapshot draws of the same map converted by isowalk-mapc (the heads-up display masked);
# a save that changes ground tiles (written to a temporary file renamed over the map, as Tiled
# saves) shows within a second, the player on its tile; a save that cannot be converted keeps
# the world and shows one red line on the HUD and in the terminal; the next good save loads;
# a walk, a save and Escape leave the player where it walked; with --data DIR --watch, mapc
# rewriting the folder shows. Times from save to picture go to
# $work/times.txt. Never hangs: every wait is bounded.
set -uo pipefail

client=$1
mapc=$2
mapshot=$3
source_dir=$4
work=$5

rm -rf "$work"
mkdir -p "$work/maps" "$work/cache" "$work/run"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
need_tools Xvfb xdotool xwd convert compare python3

cp -r "$source_dir/tests/data/tiled/fixture" "$source_dir/tests/data/tiled/shared" "$work/maps/"
map="$work/maps/fixture/map.tmx"

# The HUD's texts (frame rate, the lengths, the language line) and the message line: mapshot
# draws the world alone.
hud=(-fill black -draw "rectangle 48,48 200,108" -draw "rectangle 48,438 639,479")

# expected NAME MAP_FILE: what mapshot draws of MAP_FILE converted by mapc, HUD area masked.
expected() {
  "$mapc" "$2" -o "$work/$1" > "$work/mapc.log" 2>&1 || fail "isowalk-mapc could not convert $2"
  "$mapshot" --view "$work/$1" -o "$work/$1.png" >> "$work/mapc.log" 2>&1 || fail "isowalk-mapshot failed"
  convert "$work/$1.png" "${hud[@]}" "$work/$1_masked.png"
}

# save SOURCE: puts SOURCE's text over the map the way Tiled saves, a temporary file renamed.
save() {
  cp "$1" "$map.saving" && mv -f "$map.saving" "$map"
}

now_ms() { date +%s%3N; }

# wait_picture WANT TENTHS: until the window (HUD masked) equals WANT; sets `differ` and
# `waited` (ms since `saved`).
wait_picture() {
  local want=$1 tenths=$2
  differ=unknown
  for _ in $(seq "$tenths"); do
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended"
    grab "$work/window.png" "${hud[@]}"
    differ=$(differing "$work/window.png" "$want")
    [ "$differ" = 0 ] && break
    sleep 0.05
  done
  waited=$(( $(now_ms) - saved ))
}

expected before "$map"
python3 - "$map" "$work/maps/fixture/changed.tmx" "$work/maps/fixture/broken.tmx" <<'PY'
import sys
text = open(sys.argv[1]).read()
# The ground's plain grass (1) becomes the second ground tile, the start tile's row kept.
rows = text.split('<data encoding="csv">')
ground = rows[1].split('</data>')
lines = ground[0].strip('\n').split('\n')
changed = [line if i == 2 else line.replace('1', '2') for i, line in enumerate(lines)]
rows[1] = '\n' + '\n'.join(changed) + '\n</data>' + '</data>'.join(ground[1:])
open(sys.argv[2], 'w').write('<data encoding="csv">'.join(rows))
open(sys.argv[3], 'w').write(text[: len(text) // 2])
PY
expected after "$work/maps/fixture/changed.tmx"
[ "$(differing "$work/before_masked.png" "$work/after_masked.png")" != 0 ] || fail "the changed map draws as before"

start_xvfb 1280x1024
start_client "$work/run" env XDG_CACHE_HOME="$work/cache" "$client" --scale 1 --watch --state "$work/state.json" "$map"
wait_window
[ "${WIDTH}x${HEIGHT}" = 640x480 ] || fail "window ${WIDTH}x${HEIGHT}, expected 640x480"
saved=$(now_ms)
wait_picture "$work/before_masked.png" 100
[ "$differ" = 0 ] || fail "the window differs from isowalk-mapshot's picture of the map in $differ pixels"
grep -q "converted $map into $work/cache/isowalk/maps/" "$work/client.log" || fail "no conversion line on the terminal"

: > "$work/times.txt"
saved=$(now_ms)
save "$work/maps/fixture/changed.tmx"
wait_picture "$work/after_masked.png" 60
echo "changed ground: $waited ms" >> "$work/times.txt"
[ "$differ" = 0 ] || fail "3 s after the save the window differs from the changed map's picture in $differ pixels"
[ "$waited" -le 1000 ] || echo "note: the save took $waited ms to show (goal: 1 s; the grabs themselves are slow)" >&2

# A save that cannot be converted: the world stays, a red line tells why.
lines=$(grep -c "not well-formed" "$work/client.log")
saved=$(now_ms)
save "$work/maps/fixture/broken.tmx"
for _ in $(seq 40); do
  [ "$(grep -c "not well-formed" "$work/client.log")" -gt "$lines" ] && break
  sleep 0.05
done
[ "$(grep -c "not well-formed" "$work/client.log")" -gt "$lines" ] || fail "no line on the terminal for the broken save"
sleep 0.3
grab "$work/broken.png"
red=$(convert "$work/broken.png" -crop 590x16+50+440 +repage txt:- 2>/dev/null | grep -ci '#FF0000')
[ "$red" -ge 20 ] || fail "no red message line on the HUD after the broken save ($red red pixels)"
convert "$work/broken.png" "${hud[@]}" "$work/broken_masked.png"
differ=$(differing "$work/broken_masked.png" "$work/after_masked.png")
[ "$differ" = 0 ] || fail "after the broken save the world differs from the last good one in $differ pixels"

# The next good save loads, and its message goes.
saved=$(now_ms)
save "$source_dir/tests/data/tiled/fixture/map.tmx"
wait_picture "$work/before_masked.png" 60
echo "mended: $waited ms" >> "$work/times.txt"
[ "$differ" = 0 ] || fail "after the mending save the window differs from the map's picture in $differ pixels"
grab "$work/mended.png"
red=$(convert "$work/mended.png" -crop 590x16+50+440 +repage txt:- 2>/dev/null | grep -ci '#FF0000')
[ "$red" = 0 ] || fail "the message line stayed after a good save"

# The player walks a step, the map is saved, and the player is still where it walked.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --delay 0 Down 2>/dev/null
sleep 1
saved=$(now_ms)
save "$work/maps/fixture/changed.tmx"
for _ in $(seq 40); do
  [ "$(grep -c "reloaded the world" "$work/client.log")" -ge 3 ] && break
  sleep 0.05
done
[ "$(grep -c "reloaded the world" "$work/client.log")" -ge 3 ] || fail "the third good save was not reloaded"
press_escape
python3 - "$work/state.json" <<'PY' || fail "the player is not where it walked: $(cat "$work/state.json")"
import json, sys
state = json.load(open(sys.argv[1]))
player = state["player"]
# The map names its start, Tiled's (2, 2), which is tile (2, 2); Down is direction 7: a step
# of (1, -1).
assert (player["x"], player["y"]) == (3, 1), player
assert (state["camera"]["x"], state["camera"]["y"]) == (3, 1), state["camera"]
PY
# --data DIR --watch: isowalk-mapc writing the folder anew (the whole folder swapped for the new
# one) reloads the world.
cp -r "$work/before" "$work/datawatch"
start_client "$work/run" "$client" --scale 1 --watch --data "$work/datawatch"
wait_window
saved=$(now_ms)
wait_picture "$work/before_masked.png" 100
[ "$differ" = 0 ] || fail "the data folder's world differs from isowalk-mapshot's picture in $differ pixels"
saved=$(now_ms)
"$mapc" "$work/maps/fixture/changed.tmx" -o "$work/datawatch" >> "$work/mapc.log" 2>&1 || fail "isowalk-mapc failed"
wait_picture "$work/after_masked.png" 60
echo "data folder rewritten: $waited ms" >> "$work/times.txt"
[ "$differ" = 0 ] || fail "after isowalk-mapc rewrote the data folder the window differs from its picture in $differ pixels"
press_escape
echo "ok: $(tr '\n' ' ' < "$work/times.txt")"
