# The private X display of every real-window test; sourced, not run.
#
# xvfb_start WxH LOG_FILE: starts Xvfb with a screen of that size (24-bit), exports DISPLAY and
# sets xvfb_pid; returns 1 when no server answered. Xvfb picks a free display number itself;
# several starting at once can race for one, so a server that does not answer with its own
# size is replaced (five tries). -noreset: by default the server resets when its last client
# leaves, and a client connecting during that reset (just after the size check) is refused.
# With XVFB_SETSID=1 the server gets a session of its own (for callers that stop process
# groups). Nothing of the desktop session the test was started from stays in the environment.
#
# xvfb_stop: ends the server started here, if any.

xvfb_pid=""

xvfb_stop() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  xvfb_pid=""
}

xvfb_start() {
  local size=$1 log=$2 attempt number answer
  local numberFile
  numberFile=$(mktemp)
  for attempt in 1 2 3 4 5; do
    xvfb_stop
    : > "$numberFile"
    if [ "${XVFB_SETSID:-0}" = 1 ]; then
      setsid Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset > "$numberFile" 2>> "$log" &
    else
      Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset > "$numberFile" 2>> "$log" &
    fi
    xvfb_pid=$!
    for _ in $(seq 100); do
      grep -q '^[0-9]' "$numberFile" 2>/dev/null && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    number=$(head -n 1 "$numberFile")
    answer=""
    if [ -n "$number" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      answer=$(DISPLAY=":$number" xdotool getdisplaygeometry 2>/dev/null)
    fi
    if [ "$answer" = "${size/x/ }" ]; then
      rm -f "$numberFile"
      export DISPLAY=":$number"
      unset WAYLAND_DISPLAY XMODIFIERS GTK_IM_MODULE QT_IM_MODULE SDL_IM_MODULE
      return 0
    fi
    echo "Xvfb attempt $attempt: display '${number}' did not answer as ${size}" >> "$log"
  done
  xvfb_stop
  rm -f "$numberFile"
  return 1
}
