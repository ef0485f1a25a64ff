#!/usr/bin/env bash
# real_ime.sh FRAMEWORK CLIENT PREPARE_DATA BUILD_DIR WORK_DIR
# Types through a real input method into the client: FRAMEWORK is "ibus" or "fcitx". Starts a
# private Xvfb, a private D-Bus session bus and the framework with its engines as installed
# (a private home, so no user settings), then runs the client once per case in a fresh
# window, types with xdotool, ends the client with SIGTERM and reads the state it wrote.
# Exit 77 (skipped) when the framework is not installed. Every wait is bounded, and every
# process started here is stopped on the way out.
set -uo pipefail

framework=$1
client=$2
prepare=$3
build=$4
work=$5

source "$(dirname "${BASH_SOURCE[0]}")/../window_lib.sh"
skip() {
  echo "SKIP: $*"
  exit 77
}

case "$framework" in
  ibus) needed=(ibus-daemon ibus) ;;
  fcitx) needed=(fcitx5 fcitx5-remote) ;;
  *) echo "usage: real_ime.sh ibus|fcitx CLIENT PREPARE_DATA BUILD_DIR WORK_DIR" >&2; exit 2 ;;
esac
for tool in "${needed[@]}"; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
need_tools Xvfb xdotool dbus-daemon python3 import convert

rm -rf "$work"
mkdir -p "$work/data" "$work/home"
"$prepare" "$build" "$work/data" > "$work/prepare.log" 2>&1 || fail "prepare-data.sh failed"

# Nothing of the session this test may have been started from.
unset WAYLAND_DISPLAY XMODIFIERS GTK_IM_MODULE QT_IM_MODULE SDL_IM_MODULE IBUS_ADDRESS XDG_RUNTIME_DIR
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export NO_AT_BRIDGE=1
# The engines written in Python run on the system's interpreter, not one a developer put first.
export PATH="/usr/bin:/bin:$PATH"

groups=()     # process groups to stop on the way out
client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill -9 "$client_pid" 2>/dev/null
  local g
  for (( i=${#groups[@]}-1; i>=0; i-- )); do
    g=${groups[$i]}
    kill -TERM -- "-$g" 2>/dev/null
  done
  for g in "${groups[@]}"; do kill -9 -- "-$g" 2>/dev/null; done
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_for() {
  local tries=$(( $1 * 10 ))
  shift
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"
XVFB_SETSID=1 xvfb_start 1024x768 "$work/xvfb.log" || fail "Xvfb did not start"
groups+=("$xvfb_pid")

setsid dbus-daemon --session --nofork --print-address=1 > "$work/bus" 2> "$work/dbus.log" &
groups+=($!)
wait_for 10 grep -q . "$work/bus" || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

# The framework, with Debian's default settings; only the list of input methods is ours.
case "$framework" in
  ibus)
    export XMODIFIERS=@im=ibus
    setsid ibus-daemon --xim > "$work/ibus.log" 2>&1 &
    ibus_session=$!
    groups+=($!)
    wait_for 20 ibus engine || fail "ibus-daemon did not come up"
    engines=$(ibus list-engine 2>/dev/null)
    have_engine() { grep -q "^  $1 - " <<< "$engines"; }
    # Each engine is a process of its own that IBus starts on first use; keys typed before it
    # is up pass by it. Start them all once, before any client runs.
    engine_up() { pgrep -s "$ibus_session" -f "ibus-engine-$1|ibus-$1/" >/dev/null; }
    for engine in hangul libpinyin anthy; do
      have_engine "$engine" || continue
      ibus engine "$engine"
      wait_for 30 engine_up "$engine" || fail "the IBus engine $engine did not start"
    done
    ibus engine xkb:us::eng
    switch_engine() { ibus engine "$1"; }
    keyboard=xkb:us::eng
    hangul=hangul pinyin=libpinyin japanese=anthy
    # Both engines start in Latin mode; their own switch keys turn the script on.
    hangul_mode_on() { xdotool key shift+space; }
    japanese_mode_on() { xdotool key ctrl+j; }
    ;;
  fcitx)
    export XMODIFIERS=@im=fcitx
    mkdir -p "$XDG_CONFIG_HOME/fcitx5"
    {
      echo "[Groups/0]"; echo "Name=Default"; echo "Default Layout=us"; echo "DefaultIM=keyboard-us"
      n=0
      for im in keyboard-us hangul pinyin anthy; do
        echo; echo "[Groups/0/Items/$n]"; echo "Name=$im"; echo "Layout="
        n=$(( n + 1 ))
      done
      echo; echo "[GroupOrder]"; echo "0=Default"
    } > "$XDG_CONFIG_HOME/fcitx5/profile"
    setsid fcitx5 > "$work/fcitx.log" 2>&1 &
    groups+=($!)
    # Asked without starting it: the bus would start a second Fcitx of its own.
    fcitx_up() {
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'
    }
    wait_for 20 fcitx_up || fail "fcitx5 did not come up"
    have_engine() { [ -e "/usr/share/fcitx5/inputmethod/$1.conf" ]; }
    # The engine is chosen for the input context that last had the focus, which is the
    # client's once its window has it; Fcitx loads an engine when it is first chosen. Asked
    # again until Fcitx names it for the focused context.
    engine_is() { fcitx5-remote -s "$1" && [ "$(fcitx5-remote -n)" = "$1" ]; }
    switch_engine() { wait_for 30 engine_is "$1" || fail "Fcitx did not switch to $1"; }
    keyboard=keyboard-us
    hangul=hangul pinyin=pinyin japanese=anthy
    # Fcitx's engines type their script from the start.
    hangul_mode_on() { :; }
    japanese_mode_on() { :; }
    ;;
esac

# start_client NAME LOCALE: a fresh client with its window focused; sets client_pid, window.
start_client() {
  local name=$1 locale=$2
  (cd "$work/data" && LANG=$locale LC_ALL=$locale ASAN_OPTIONS=detect_leaks=0 \
     exec timeout -k 150 240 "$client" --state "$work/$name.json") > "$work/client-$name.log" 2>&1 &
  client_pid=$!
  echo "case $name" >&2
  wait_window '^Client$' 200
  xdotool windowfocus --sync "$window" 2>/dev/null
  # The client takes the input method's focus in its frame loop, which starts after the
  # window shows: wait for the blue frame-rate text at (50, 50) of a drawn frame.
  wait_for 60 frame_drawn || fail "$name: no frame drawn"
}

frame_drawn() {
  import -display "$DISPLAY" -window "$window" "$work/frame.png" 2>/dev/null || return 1
  [ "$(convert "$work/frame.png" -crop 50x16+50+50 +repage txt:- 2>/dev/null | grep -ci '#0000FF')" -ge 10 ]
}

# stop_client NAME: SIGTERM, then waits for the state file.
stop_client() {
  local name=$1
  sleep 0.3  # the X server hands the last keys to the client
  kill -TERM "$client_pid" 2>/dev/null
  # The client takes one message a frame, and a sanitized build draws few frames a second.
  wait_exit 0 1200 " on SIGTERM ($name)"
  [ -s "$work/$name.json" ] || fail "$name: no state written"
}

# field NAME PATH: a value of the state, e.g. textBox.bytes or player.x.
field() {
  python3 -c 'import json,sys
v=json.load(open(sys.argv[1]))
for k in sys.argv[2].split("."): v=v[k]
print(v)' "$work/$1.json" "$2"
}

expect() {
  local name=$1 path=$2 want=$3 got
  got=$(field "$name" "$path")
  echo "$framework $name: $path = $got"
  [ "$got" = "$want" ] || fail "$name: $path is '$got', expected '$want'"
}

missing=()
results=()

# Hangul: "gksrmf" then Space is 한글 and a space, in that order; Backspace removes the space;
# the arrows still walk the player; the language name follows the engine.
if have_engine "$hangul"; then
  start_client hangul ko_KR.UTF-8
  switch_engine "$hangul"
  hangul_mode_on
  xdotool key --delay 80 g k s r m f space
  stop_client hangul
  expect hangul textBox.bytes c7d1b1db20
  expect hangul textBox.language Hangul

  start_client hangul-keys ko_KR.UTF-8
  switch_engine "$hangul"
  hangul_mode_on
  xdotool key --delay 80 g k s r m f space BackSpace
  xdotool keydown Right
  sleep 1
  xdotool keyup Right
  stop_client hangul-keys
  expect hangul-keys textBox.bytes c7d1b1db
  x=$(field hangul-keys player.x)
  [ "$x" -gt 36 ] || fail "hangul-keys: the Right arrow did not walk the player (x $x)"
  echo "$framework hangul-keys: player.x = $x"
  results+=("hangul ok")
else
  missing+=("$hangul")
fi

# Pinyin: "zhongwen" then Space chooses the first candidate, 中文 (d6d0 cec4 in code page 936).
if have_engine "$pinyin"; then
  start_client pinyin zh_CN.UTF-8
  switch_engine "$pinyin"
  xdotool key --delay 80 z h o n g w e n space
  stop_client pinyin
  expect pinyin textBox.bytes d6d0cec4
  results+=("pinyin ok ($(field pinyin textBox.language))")
else
  missing+=("$pinyin")
fi

# Japanese: "nihongo" then Enter commits the reading にほんご (code page 932); switching back
# to the keyboard layout names the language "English" again.
if have_engine "$japanese"; then
  start_client japanese ja_JP.UTF-8
  switch_engine "$japanese"
  japanese_mode_on
  xdotool key --delay 80 n i h o n g o Return
  switch_engine "$keyboard"
  stop_client japanese
  expect japanese textBox.bytes 82c982d982f182b2
  expect japanese textBox.language English
  results+=("japanese ok")
else
  missing+=("$japanese")
fi

[ ${#missing[@]} -eq 0 ] || fail "engines not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
echo "ok: $framework: ${results[*]}"
exit 0
