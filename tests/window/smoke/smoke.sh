#!/usr/bin/env bash
# smoke.sh CLIENT PREPARE_DATA BUILD_DIR WORK_DIR
# Starts CLIENT under a private Xvfb in a freshly prepared data folder, waits for its window,
# checks on a screenshot that the blue frame-rate text is drawn at (50, 50) of the program's
# image (found through the window's geometry and, full-screen, the whole-factor scaling),
# walks in the sample world with the arrows and a click, checks that the world fills a second
# screenshot, sends Escape and expects exit code 0 and no ErrLog.txt. Never hangs: every wait is bounded
# and the Xvfb and the client are killed on the way out whatever happened.
set -uo pipefail

client=$1
prepare=$2
build=$3
work=$4

source "$(dirname "${BASH_SOURCE[0]}")/../window_lib.sh"
need_tools Xvfb xdotool convert import

rm -rf "$work"
mkdir -p "$work/data"
"$prepare" "$build" "$work/data" > "$work/prepare.log" 2>&1 || fail "prepare-data.sh failed"
[ -e "$work/data/map_01.map" ] || fail "prepare-data.sh wrote no sample world"

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"
client_pid=""
cleanup() {
  kill_client
  xvfb_stop
}
trap cleanup EXIT

# A desktop larger than twice the mode, so the full-screen view is scaled by 2 and
# letter-boxed.
xvfb_start 1280x1024 "$work/xvfb.log" || fail "Xvfb did not start"

# Leak reports from the X and GL libraries are not ours; every other sanitizer check stays on.
(cd "$work/data" && ASAN_OPTIONS=detect_leaks=0 exec timeout -k 5 120 "$client") > "$work/client.log" 2>&1 &
client_pid=$!

wait_window '^Client$' 200  # also sets X, Y, WIDTH and HEIGHT

# Where the program's 640x480 image lies on the screen.
scale=$(( WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480 ))
[ "$scale" -ge 1 ] || scale=1
left=$(( X + (WIDTH - 640 * scale) / 2 ))
top=$(( Y + (HEIGHT - 480 * scale) / 2 ))
echo "window $window at $X,$Y size ${WIDTH}x${HEIGHT}: image at $left,$top scale $scale" > "$work/geometry.txt"

# The frame-rate text: blue (0x0000FF) pixels in (50..100, 50..66) of the image.
region="$(( 50 * scale ))x$(( 16 * scale ))+$(( left + 50 * scale ))+$(( top + 50 * scale ))"
shot="$work/screenshot.png"
blue=0
for _ in $(seq 20); do
  kill -0 "$client_pid" 2>/dev/null || fail "the client ended before a frame was seen"
  import -display "$DISPLAY" -window root "$shot" 2>> "$work/import.log"
  blue=$(convert "$shot" -crop "$region" +repage txt:- 2>/dev/null | grep -ci '#0000FF')
  [ "$blue" -ge 10 ] && break
  sleep 0.5
done
echo "blue pixels in $region: $blue" >> "$work/geometry.txt"
[ "$blue" -ge 10 ] || fail "no blue frame-rate text in $region of $shot"

# The sample world: the arrows walk the player, a click sends it a few tiles on, and the
# world fills the window around the HUD.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool keydown Right 2>/dev/null
sleep 1
xdotool keyup Right 2>/dev/null
xdotool mousemove $(( left + 380 * scale )) $(( top + 270 * scale )) 2>/dev/null
xdotool click 1 2>/dev/null
sleep 2
kill -0 "$client_pid" 2>/dev/null || fail "the client ended while walking"
world="$work/world.png"
import -display "$DISPLAY" -window root "$world" 2>> "$work/import.log"
view="$(( 640 * scale ))x$(( 480 * scale ))+$left+$top"
drawn=$(convert "$world" -crop "$view" +repage -fill white +opaque black -fill black -opaque black \
        -format "%[fx:round(100*mean)]" info: 2>/dev/null)
echo "world drawn on ${drawn}% of $view" >> "$work/geometry.txt"
[ "${drawn:-0}" -ge 50 ] || fail "the world covers only ${drawn:-0}% of the window in $world"

xdotool mousemove $(( left + 320 * scale )) $(( top + 240 * scale )) 2>/dev/null
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Escape

wait_exit 0 200 " after Escape"
[ -e "$work/data/ErrLog.txt" ] && fail "ErrLog.txt was written: $(cat "$work/data/ErrLog.txt")"
echo "ok: $(cat "$work/geometry.txt" | tr '\n' ' ')"
exit 0
