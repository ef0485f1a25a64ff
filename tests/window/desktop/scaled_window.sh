#!/usr/bin/env bash
# scaled_window.sh CLIENT CLIENT_REPLAY PREPARE_DATA BUILD_DIR WORK_DIR
# The real window under Xvfb, started from a folder that is not the data folder (--data):
# on a 1280x1024 desktop it opens at 640x480; on a 2560x1600 one at twice that. There a click
# on a scaled tile walks the player where the same click walks it in client-replay, F12 saves
# the picture the window shows (reduced by the factor, the window equals it), and a window
# dragged to an odd size keeps a whole factor, centred between black bars.
set -uo pipefail

client=$1
replay=$2
prepare=$3
build=$4
work=$5
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
need_tools Xvfb xdotool xwd convert compare identify

rm -rf "$work"
mkdir -p "$work/data" "$work/elsewhere" "$work/pictures" "$work/replay"
"$prepare" "$build" "$work/data" > "$work/prepare.log" 2>&1 || fail "prepare-data.sh failed"
[ -e "$work/data/map_01.map" ] || fail "prepare-data.sh wrote no sample world"
cp -r "$work/data/." "$work/replay/"

# The same click, unscaled, on the in-memory host: image (380, 270) is three tiles down-right.
printf "1 click 380 270\n80 shot replay.png\n81 quit 0\n" > "$work/replay/script.txt"
(cd "$work/replay" && ASAN_OPTIONS=detect_leaks=0 "$replay" --sleep-ms 50 script.txt) > "$work/replay.log" 2>&1 ||
  fail "client-replay failed"

echo "--- 1280x1024" >> "$work/client.log"
start_xvfb 1280x1024
start_client "$work/elsewhere" "$client" --data "$work/data"
wait_window
[ "${WIDTH}x${HEIGHT}" = 640x480 ] || fail "window ${WIDTH}x${HEIGHT} on 1280x1024, expected 640x480"
wait_drawn
press_escape

echo "--- 2560x1600" >> "$work/client.log"
start_xvfb 2560x1600
start_client "$work/elsewhere" env XDG_PICTURES_DIR="$work/pictures" "$client" --data "$work/data"
wait_window
[ "${WIDTH}x${HEIGHT}" = 1280x960 ] || fail "window ${WIDTH}x${HEIGHT} on 2560x1600, expected 1280x960"
wait_drawn

masked "$work/replay/replay.png" "$work/replay_masked.png"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool mousemove $(( X + 380 * 2 + 1 )) $(( Y + 270 * 2 + 1 )) click 1
# Until the player has arrived, the window shows it on its way.
differ=unknown
for _ in $(seq 40); do
  grab_picture "$work/walked.png" 2 0 0
  differ=$(differing "$work/walked.png" "$work/replay_masked.png")
  [ "$differ" = 0 ] && break
  sleep 0.25
done
[ "$differ" = 0 ] || fail "after the click the window differs from client-replay's picture in $differ pixels"

xdotool key F12
shot=""
for _ in $(seq 50); do
  # The name is printed once the file is complete.
  shot=$(sed -n 's/^screenshot //p' "$work/client.log" | head -n 1)
  [ -n "$shot" ] && break
  sleep 0.1
done
[ -n "$shot" ] || fail "F12 reported no screenshot"
[ "$(dirname "$shot")" = "$work/pictures" ] || fail "the screenshot $shot is not in the pictures folder"
[ "$(identify -format %wx%h "$shot")" = 640x480 ] || fail "the screenshot is not 640x480"
masked "$shot" "$work/shot_masked.png"
differ=$(differing "$work/shot_masked.png" "$work/replay_masked.png")
[ "$differ" = 0 ] || fail "the screenshot differs from the presented picture in $differ pixels"
grab_picture "$work/after_f12.png" 2 0 0
differ=$(differing "$work/after_f12.png" "$work/shot_masked.png")
[ "$differ" = 0 ] || fail "the window after F12 differs from the screenshot in $differ pixels"

# An odd size: still twice as large, centred, black all around.
xdotool windowsize "$window" 1501 1111
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "${WIDTH}x${HEIGHT}" = 1501x1111 ] && break
  sleep 0.1
done
[ "${WIDTH}x${HEIGHT}" = 1501x1111 ] || fail "the window did not take the size 1501x1111"
bars=unknown
differ=unknown
for _ in $(seq 40); do
  bars=$(grab info: -fill black -draw "rectangle 110,75 1389,1034" -format "%[max]")
  grab_picture "$work/resized.png" 2 110 75
  differ=$(differing "$work/resized.png" "$work/shot_masked.png")
  [ "$bars" = 0 ] && [ "$differ" = 0 ] && break
  sleep 0.25
done
[ "$bars" = 0 ] || fail "the bars around the picture are not black (brightest $bars)"
[ "$differ" = 0 ] || fail "the resized window differs from the screenshot in $differ pixels"

press_escape
[ -e "$work/data/ErrLog.txt" ] && fail "ErrLog.txt was written: $(cat "$work/data/ErrLog.txt")"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the client wrote into its working folder, not the data folder"
echo "ok"
exit 0
