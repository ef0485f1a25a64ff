#!/usr/bin/env bash
# plain_keys.sh CLIENT PREPARE_DATA BUILD_DIR WORK_DIR
# Typing into the real client with no input-method framework running (Xlib's own input method
# composes): text in the code page of the locale's language (Russian, Polish, Greek and
# Turkish layouts; the locales need not be installed), Compose sequences from the locale's
# table (œ, €, — in code page 1252), and Ctrl or Alt with a letter typing nothing.
# Each case is a fresh client, ended with SIGTERM; its state file says what it typed.
# KEYS_CASES="compose ..." runs only the cases named (all by default).
set -uo pipefail

client=$1
prepare=$2
build=$3
work=$4

source "$(dirname "${BASH_SOURCE[0]}")/../window_lib.sh"
need_tools Xvfb xdotool xclip python3 setxkbmap import convert

rm -rf "$work"
mkdir -p "$work/data" "$work/home"
"$prepare" "$build" "$work/data" > "$work/prepare.log" 2>&1 || fail "prepare-data.sh failed"

# No framework and nothing of the session this test may have been started from.
unset WAYLAND_DISPLAY XMODIFIERS GTK_IM_MODULE QT_IM_MODULE SDL_IM_MODULE IBUS_ADDRESS XDG_RUNTIME_DIR \
  DBUS_SESSION_BUS_ADDRESS XCOMPOSEFILE
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export NO_AT_BRIDGE=1

client_pid=""
# The selection owners (xclip) end with the X server.
trap 'kill_client; xvfb_stop' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"
xvfb_start 1024x768 "$work/xvfb.log" || fail "Xvfb did not start"

wait_for() {
  local tries=$(( $1 * 10 ))
  shift
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

frame_drawn() {
  import -display "$DISPLAY" -window "$window" "$work/frame.png" 2>/dev/null || return 1
  [ "$(convert "$work/frame.png" -crop 50x16+50+50 +repage txt:- 2>/dev/null | grep -ci '#0000FF')" -ge 10 ]
}

# start_client NAME LOCALE LAYOUT: the X layout (with Compose on the Menu key), then a fresh
# client with its window focused and drawn.
start_client() {
  local name=$1 locale=$2 layout=$3
  setxkbmap -layout "$layout" -option -option compose:menu || fail "setxkbmap $layout failed"
  (cd "$work/data" && LANG=$locale LC_ALL=$locale ASAN_OPTIONS=detect_leaks=0 \
     exec timeout -k 60 120 "$client" --state "$work/$name.json") > "$work/client-$name.log" 2>&1 &
  client_pid=$!
  echo "case $name" >&2
  wait_window '^Client$' 200
  xdotool windowfocus --sync "$window" 2>/dev/null
  wait_for 60 frame_drawn || fail "$name: no frame drawn"
}

stop_client() {
  local name=$1
  sleep 0.3  # the X server hands the last keys to the client
  kill -TERM "$client_pid" 2>/dev/null
  wait_exit 0 600 " on SIGTERM ($name)"
  [ -s "$work/$name.json" ] || fail "$name: no state written"
}

field() {
  python3 -c 'import json,sys
v=json.load(open(sys.argv[1]))
for k in sys.argv[2].split("."): v=v[k]
print(v)' "$work/$1.json" "$2"
}

failures=()
expect() {
  local name=$1 path=$2 want=$3 got
  got=$(field "$name" "$path")
  echo "plain $name: $path = $got"
  [ "$got" = "$want" ] || failures+=("$name: $path is '$got', expected '$want'")
}
wanted() { [ -z "${KEYS_CASES:-}" ] || [[ " $KEYS_CASES " == *" $1 "* ]]; }

# type_case NAME LOCALE LAYOUT WANT KEYS...: keys by X key code of a pc105 keyboard (108 is
# AltGr), as a user types them on that layout.
type_case() {
  local name=$1 locale=$2 layout=$3 want=$4
  shift 4
  start_client "$name" "$locale" "$layout"
  xdotool key --delay 60 "$@"
  stop_client "$name"
  expect "$name" textBox.bytes "$want"
}

# Each language's letters in its code page: привет (1251), zażółć (1250, AltGr on the Polish
# layout), ελληνικα (1253), ğüşıiç (1254).
if wanted languages; then
  type_case russian ru_RU.UTF-8 ru eff0e8e2e5f2 42 43 56 40 28 57
  type_case polish pl_PL.UTF-8 pl 7a61bff3b3e6 52 38 108+52 108+32 108+46 108+54
  type_case greek el_GR.UTF-8 gr e5ebebe7ede9eae1 26 46 46 43 57 31 45 38
  type_case turkish tr_TR.UTF-8 tr f0fcfefd69e7 34 35 47 31 48 60
fi

# Compose from the locale's table: Compose o e is œ, Compose = e €, Compose - - - an em dash,
# all three in code page 1252 (Latin-1's table has none of them).
if wanted compose; then
  type_case compose fr_FR.UTF-8 us 9c8097 135 o e 135 equal e 135 minus minus minus
fi

# Ctrl+A, C, Z, V and Alt+A type nothing; the x after them does.
if wanted shortcuts; then
  type_case shortcuts en_US.UTF-8 us 78 ctrl+a ctrl+c ctrl+z ctrl+v alt+a x
fi

# Paste: the clipboard with Ctrl+V and Shift+Insert, the primary selection with a middle
# click, as typed characters in the code page ('?' for what it lacks: 한 in 1251, a line
# break a space). A paste longer than the text box is the unit suite's (paste_test): here it
# would take a frame a message.
if wanted paste; then
  # xclip stays to serve its selection until another owner takes it (or the server ends).
  printf 'Привет, мир\n한' | xclip -selection clipboard 2>/dev/null
  printf 'Ж' | xclip -selection primary 2>/dev/null
  start_client paste ru_RU.UTF-8 us
  xdotool key --delay 100 ctrl+v shift+Insert
  xdotool mousemove --window "$window" 320 200 click 2
  stop_client paste
  expect paste textBox.bytes "$(printf 'cff0e8e2e5f22c20ece8f0203f' | sed 's/.*/&&/')c6"
fi

[ ${#failures[@]} -eq 0 ] || fail "$(printf '%s; ' "${failures[@]}")"
echo "ok: plain keys"
exit 0
