# Shared by the real-window tests of the desktop client; sourced, not run. Every wait is
# bounded, and the client and the Xvfb started here are ended on the way out.
# The caller sets `work` (its scratch folder) before sourcing.

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../window_lib.sh"
client_pid=""
stop_all() {
  kill_client
  xvfb_stop
}
trap stop_all EXIT

# start_xvfb WxH: a private display of that size (tests/window/xvfb.sh).
start_xvfb() {
  stop_all
  xvfb_start "$1" "$work/xvfb.log" || fail "Xvfb did not start"
}

# start_client FOLDER COMMAND...: runs the command in FOLDER; output in $work/client.log.
start_client() {
  local folder=$1
  shift
  # Leak reports from the X and GL libraries are not ours; every other sanitizer check stays on.
  (cd "$folder" && ASAN_OPTIONS=detect_leaks=0 exec timeout -k 5 120 "$@") >> "$work/client.log" 2>&1 &
  client_pid=$!
}

# grab OUT [CONVERT_OPTIONS...]: the window's area of the screen as it is now, passed through
# the options (one ImageMagick run: they are slow to start on a busy machine; xwd from x11-apps
# grabs a window much faster than ImageMagick's import).
grab() {
  local out=$1
  shift
  xwd -id "$window" -silent -display "$DISPLAY" | convert xwd:- "$@" "$out" 2>> "$work/convert.log"
}

# grab_picture OUT SCALE LEFT TOP: the program's 640x480 picture, shown SCALE times as large
# at (LEFT, TOP) of the window, reduced to its own size, frame rate masked.
grab_picture() {
  grab "$1" -crop "$(( 640 * $2 ))x$(( 480 * $2 ))+$3+$4" +repage -sample '640x480!' "${mask[@]}"
}

# masked IN OUT: a 640x480 picture with the frame rate masked.
masked() {
  convert "$1" "${mask[@]}" "$2"
}

# wait_drawn: until the world covers at least half of the window (bounded).
wait_drawn() {
  local drawn=0
  for _ in $(seq 40); do
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended before the world was drawn"
    drawn=$(grab info: -fill white +opaque black -format "%[fx:round(100*mean)]")
    [ "${drawn:-0}" -ge 50 ] && return 0
    sleep 0.25
  done
  fail "the world covers only ${drawn:-0}% of the window"
}

# press_escape: Escape in the window; expects the client to end with exit code 0.
press_escape() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  wait_exit 0 200 " after Escape"
}
