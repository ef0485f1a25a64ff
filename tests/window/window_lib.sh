# What the real-window tests do with the client's X window; sourced, not run. The caller sets
# `work` (its scratch folder) and `client_pid` (the client it started).
#
# fail MESSAGE: prints it and the tails of $work/*.log, and ends the test with 1.
# need_tools TOOL...: fails unless each is installed.
# wait_window [NAME_PATTERN [TENTHS]]: sets `window` to the visible X window so named (default
#   '^Client$'), waiting at most TENTHS tenths of a second (default 300), and X, Y, WIDTH,
#   HEIGHT to its geometry.
# mask: convert options blacking out the frame-rate figures, which change from frame to frame.
# differing A B: how many pixels of two pictures differ.
# kill_client: ends the client if it still runs (SIGTERM, at most 2 s, then SIGKILL), for the
#   way out of a test.
# wait_exit EXPECTED [TENTHS [WHEN]]: waits at most TENTHS tenths of a second (default 200) for
#   the client to end, then fails unless it ended with exit code EXPECTED; WHEN (" after
#   Escape") says in the message what should have ended it.

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    if [ -s "$log" ]; then echo "--- $log" >&2; tail -n 30 "$log" >&2; fi
  done
  exit 1
}

need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
  done
}

wait_window() {
  local name=${1:-'^Client$'} tenths=${2:-300}
  window=""
  for _ in $(seq "$tenths"); do
    # Only once mapped: a window is shown after it has its final size.
    window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended before its window appeared"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window named '$name' appeared"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

mask=(-fill black -draw "rectangle 48,48 200,68")

differing() {
  compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

wait_exit() {
  local expected=$1 tenths=${2:-200} when=${3:-}
  for _ in $(seq "$tenths"); do
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$client_pid" 2>/dev/null && fail "the client did not end$when"
  wait "$client_pid"
  local status=$?
  client_pid=""
  [ "$status" -eq "$expected" ] || fail "exit code $status$when, expected $expected"
}

kill_client() {
  if [ -n "$client_pid" ] && kill -0 "$client_pid" 2>/dev/null; then
    kill "$client_pid" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$client_pid" 2>/dev/null
  fi
  client_pid=""
}
