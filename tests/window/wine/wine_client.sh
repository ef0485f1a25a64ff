#!/usr/bin/env bash
# wine_client.sh CASE PACKAGE_ZIP REPLAY BUILD_DIR WORK_DIR
# The Windows client from its zip, under Wine in a private Xvfb. CASE is one of:
#   windowed    isowalk.exe draws the sample world (the blue frame-rate text on a screenshot of
#               the X display), its picture fills the client area as isowalk-replay draws it,
#               a click walks the player to the tile under the pointer (the view then shows
#               that tile where the player stands), the arrows walk, Escape ends it with 0;
#   fatal       a copy of the world whose walker sprite has a wrong magic: exit code 1 and
#               "LoadSprite(SPRITE_ID wrong) failed." in ErrLog.txt;
#   fullscreen  isowalk-fullscreen.exe on the bare X display, where Wine refuses the display
#               mode: exit code 1 and the refusal in ErrLog.txt; then in a Wine virtual
#               desktop, where the mode is granted: a 640x480 screen, frames drawn, Escape, 0;
#   repeat      N starts of isowalk.exe (N: a sixth argument, 3 by default), each ended with
#               Escape: every one ends with 0.
# REPLAY is the Linux isowalk-replay, which draws the expected picture. The Wine prefix is
# the build folder's (tests/window/wine/wine_lib.sh). Every wait is bounded; the client, Wine
# and Xvfb started here are ended on the way out.
set -uo pipefail

case_name=${1:-}
if [ "$case_name" = --help ]; then sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0; fi
if [ $# -lt 5 ]; then echo "usage: wine_client.sh CASE PACKAGE_ZIP REPLAY BUILD_DIR WORK_DIR (see --help)" >&2; exit 2; fi
zip=$2
replay=$3
build=$4
work=$5
repeats=${6:-3}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../xvfb.sh"
source "$here/../window_lib.sh"
source "$here/wine_lib.sh"

need_tools Xvfb xdotool xwd convert compare unzip wine wineserver
[ -f "$zip" ] || fail "no package $zip"

client_pid=""
stop_all() {
  kill_client
  # The Wine processes of this prefix (the client, its desktop process) go with their server.
  [ -n "${WINEPREFIX:-}" ] && timeout 20 wineserver -k 2>/dev/null
  xvfb_stop
}
trap stop_all EXIT

rm -rf "$work"
mkdir -p "$work"
wine_environment "$(cd "$build" && pwd)"
xvfb_start 1024x768 "$work/xvfb.log" || fail "Xvfb did not start"
wine_prepare_prefix "$work/wineboot.log" || fail "the Wine prefix could not be prepared"
# A server of this run, on this display.
timeout 20 wineserver -k 2>/dev/null

# unpack NAME: the zip in $work/NAME; sets `package` to its isowalk folder.
unpack() {
  rm -rf "$work/$1"
  unzip -q "$zip" -d "$work/$1" || fail "cannot unzip $zip"
  package="$work/$1/isowalk"
  [ -f "$package/isowalk.exe" ] && [ -f "$package/DrawDLL.dll" ] && [ -f "$package/SpriteList.txt" ] ||
    fail "the package lacks isowalk.exe, DrawDLL.dll or the world"
}

# start_client FOLDER EXE [WINE_ARGS...]: runs the executable under Wine in FOLDER.
start_client() {
  local folder=$1 exe=$2
  shift 2
  (cd "$folder" && exec timeout -k 5 120 wine "$@" "$exe") >> "$work/client.log" 2>&1 &
  client_pid=$!
}

# errlog FOLDER: ErrLog.txt of the folder without its line ends: Windows' C runtime writes
# text files with CR LF.
errlog() { tr -d '\r' < "$1/ErrLog.txt" 2>/dev/null; }

# finish EXPECTED: waits (bounded) for the client to end; fails unless with EXPECTED.
finish() { wait_exit "$1" 300; }

# The picture: the window's 640x480 client area. Without a window manager the X window is
# that area alone; should Wine draw a frame itself, the area sits above the bottom border,
# between the side borders, which are as wide as the bottom one.
locate_picture() {
  [ "$WIDTH" -ge 640 ] && [ "$HEIGHT" -ge 480 ] ||
    fail "the window shows ${WIDTH}x${HEIGHT}, less than the 640x480 picture"
  ox=$(( (WIDTH - 640) / 2 ))
  oy=$(( HEIGHT - 480 - ox ))
}

# grab OUT [CONVERT_OPTIONS...]: the picture as it is on the screen now.
grab() {
  local out=$1
  shift
  xwd -id "$window" -silent -display "$DISPLAY" |
    convert xwd:- -crop "640x480+$ox+$oy" +repage "$@" "$out" 2>> "$work/convert.log"
}

# wait_frames: until a grab shows the blue frame-rate text at (50, 50) (bounded).
wait_frames() {
  local blue=0
  for _ in $(seq 60); do
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended before a frame was seen"
    grab "$work/first.png"
    blue=$(convert "$work/first.png" -crop 50x16+50+50 +repage txt:- 2>/dev/null | grep -ci '#0000FF')
    [ "${blue:-0}" -ge 10 ] && { echo "frame-rate text: $blue blue pixels" >> "$work/result.txt"; return 0; }
    sleep 0.5
  done
  fail "no blue frame-rate text at (50, 50) of the picture"
}

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool "$@" 2>/dev/null
}

windowed() {
  unpack windowed
  # The first frames as the Linux client draws them, from a copy of the same world.
  cp -r "$package" "$work/replay"
  printf '5 shot %s\n6 close\n' "$work/expected.png" > "$work/replay.txt"
  # (A sanitizer build's leak report is not what this test is about.)
  (cd "$work/replay" && ASAN_OPTIONS=detect_leaks=0 "$replay" "$work/replay.txt") > "$work/replay.log" 2>&1 ||
    fail "isowalk-replay failed"
  convert "$work/expected.png" "${mask[@]}" "$work/expected_masked.png"

  start_client "$package" isowalk.exe
  wait_window '^Client$' 600
  locate_picture
  echo "window ${WIDTH}x${HEIGHT} at $X,$Y; picture at +$ox+$oy" >> "$work/result.txt"
  wait_frames

  # The picture fills the client area: no row or column of it is under a frame.
  grab "$work/start.png" "${mask[@]}"
  local off
  off=$(differing "$work/start.png" "$work/expected_masked.png")
  echo "start picture: $off pixels differ from isowalk-replay's" >> "$work/result.txt"
  [ "${off:-999999}" -le 3000 ] || fail "the picture differs from isowalk-replay's in $off pixels ($work/start.png)"

  # A click at (380, 270) of the client area is on tile (39, 9), three steps down-right of the
  # player on (36, 9); the camera follows the player there, so the whole view moves 60 left
  # and 30 up: what was under the pointer is where the player stands. The player is masked
  # (a tile one row off would move the view by 20 or 40 pixels in x and 10 in y).
  key mousemove --window "$window" $(( ox + 380 )) $(( oy + 270 ))
  key click 1
  local region=(-crop 500x320+120+130 +repage -fill black -draw "rectangle 230,70 290,160")
  convert "$work/start.png" "${region[@]}" "$work/before_region.png"
  local moved=999999
  for _ in $(seq 60); do
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended while walking"
    grab "$work/arrived.png"
    convert "$work/arrived.png" -crop 500x320+60+100 +repage -fill black \
            -draw "rectangle 230,70 290,160" "$work/after_region.png"
    moved=$(differing "$work/before_region.png" "$work/after_region.png")
    [ "${moved:-999999}" -le 2000 ] && break
    sleep 0.5
  done
  echo "after the click: $moved pixels differ from the view moved by (60, 30)" >> "$work/result.txt"
  [ "${moved:-999999}" -le 2000 ] || fail "the player did not arrive at the clicked tile ($work/arrived.png)"

  # The arrows walk the player: the view moves.
  grab "$work/before_arrows.png" "${mask[@]}"
  key keydown Right
  sleep 1
  key keyup Right
  sleep 1
  grab "$work/after_arrows.png" "${mask[@]}"
  local walked
  walked=$(differing "$work/before_arrows.png" "$work/after_arrows.png")
  echo "after the arrows: $walked pixels changed" >> "$work/result.txt"
  [ "${walked:-0}" -ge 10000 ] || fail "the arrows did not move the view"

  key key Escape
  finish 0
  [ -e "$package/ErrLog.txt" ] && fail "ErrLog.txt was written: $(cat "$package/ErrLog.txt")"
}

fatal() {
  unpack fatal
  printf 'XPRITE' | dd of="$package/walker.spr" bs=1 count=6 conv=notrunc status=none
  start_client "$package" isowalk.exe
  finish 1
  [ -f "$package/ErrLog.txt" ] || fail "no ErrLog.txt"
  [ "$(errlog "$package")" = "LoadSprite(SPRITE_ID wrong) failed." ] || fail "ErrLog.txt holds '$(errlog "$package")'"
  echo "wrong magic: exit code 1, ErrLog.txt: $(errlog "$package")" >> "$work/result.txt"
}

fullscreen() {
  # Wine changes the display mode only where the X server lets it; Xvfb has one size, so the
  # request is refused (DDERR_UNSUPPORTED) and the client reports it as any DirectDraw failure.
  unpack refused
  start_client "$package" isowalk-fullscreen.exe
  finish 1
  [ "$(errlog "$package")" = "SetDisplayMode failed with Err : -2147467263" ] ||
    fail "on the bare display ErrLog.txt holds '$(errlog "$package")'"
  echo "bare X display: $(errlog "$package")" >> "$work/result.txt"

  # In a Wine virtual desktop the mode is Wine's own: the desktop becomes 640x480.
  timeout 20 wineserver -k 2>/dev/null
  unpack granted
  start_client "$package" isowalk-fullscreen.exe explorer /desktop=Client,1024x768
  wait_window '^Client - Wine desktop$' 600
  local desktop=$window
  for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$desktop")"
    [ "${WIDTH}x${HEIGHT}" = 640x480 ] && break
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended before the mode was set"
    sleep 0.1
  done
  [ "${WIDTH}x${HEIGHT}" = 640x480 ] || fail "the Wine desktop is ${WIDTH}x${HEIGHT}, not 640x480"
  wait_window '^Client$' 600
  locate_picture
  wait_frames
  echo "virtual desktop: 640x480, frames drawn" >> "$work/result.txt"
  key key Escape
  finish 0
  [ -e "$package/ErrLog.txt" ] && fail "ErrLog.txt was written: $(cat "$package/ErrLog.txt")"
}

repeat() {
  unpack repeat
  local run codes=""
  for run in $(seq "$repeats"); do
    start_client "$package" isowalk.exe
    wait_window '^Client$' 600
    # A few hundred frames, so that the shutdown ends a client that has drawn and loaded.
    sleep 2
    kill -0 "$client_pid" 2>/dev/null || fail "run $run: the client ended before Escape"
    key key Escape
    for _ in $(seq 300); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$client_pid"
    codes="$codes $?"
    client_pid=""
  done
  echo "exit codes of $repeats runs:$codes" >> "$work/result.txt"
  [ -z "$(tr -d ' 0' <<< "$codes")" ] || fail "not every run ended with 0:$codes"
}

case "$case_name" in
  windowed | fatal | fullscreen | repeat) "$case_name" ;;
  *) echo "wine_client.sh: unknown case '$case_name' (see --help)" >&2; exit 2 ;;
esac
echo "ok: $(tr '\n' ' ' < "$work/result.txt")"
exit 0
