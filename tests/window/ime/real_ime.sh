#!/usr/bin/env bash
# real_ime.sh FRAMEWORK CLIENT PREPARE_DATA BUILD_DIR WORK_DIR
# Types through a real input method into the client: FRAMEWORK is "ibus" or "fcitx". Starts a
# private Xvfb, a private D-Bus session bus and the framework with its engines as installed
# (a private home, so no user settings), then runs the client once per case in a fresh
# window, types with xdotool, ends the client with SIGTERM and reads the state it wrote.
# The cases: Hangul, Pinyin and Japanese; a composition kept across a focus change; the
# framework's window following a moved window; a commit longer than one result; dead keys,
# AltGr, Compose and German and French layouts in code page 1252; Russian, Polish, Greek and
# Turkish layouts in their code pages; Ctrl and Alt shortcuts typing nothing; the framework
# restarted; the framework frozen under a running client;
# the framework not answering when the client starts.
# IME_CASES="hangul europe ..." runs only the cases named (all by default).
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
need_tools Xvfb xdotool dbus-daemon python3 import convert setxkbmap xwininfo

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
# A Compose key, as a user sets one up: Menu types Multi_key. Set before the framework starts,
# which keeps the options it finds when it changes the layout.
setxkbmap -layout us -option compose:menu || fail "setxkbmap failed"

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
    framework_pid=$!
    groups+=($!)
    wait_for 20 ibus engine || fail "ibus-daemon did not come up"
    # A daemon that has only just come up may list its engines before it has read them all.
    engines_listed() { ibus list-engine 2>/dev/null | grep -q "^  xkb:us::eng - "; }
    wait_for 30 engines_listed || fail "ibus-daemon lists no engines"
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
    switch_engine() {
      wait_for 30 ibus engine || fail "ibus-daemon does not answer"
      ibus engine "$1"
      if [[ $1 != xkb:* ]]; then wait_for 30 engine_up "$1" || fail "the IBus engine $1 did not start"; fi
    }
    restart_framework() { ibus restart >/dev/null 2>&1; }
    keyboard=xkb:us::eng
    hangul=hangul pinyin=libpinyin japanese=anthy
    intl=xkb:us:intl:eng german=xkb:de::deu french=xkb:fr::fra
    russian=xkb:ru::rus polish=xkb:pl::pol greek=xkb:gr::ell turkish=xkb:tr::tur
    # Both engines start in Latin mode; their own switch keys turn the script on.
    hangul_mode_on() { xdotool key shift+space; }
    japanese_mode_on() { xdotool key ctrl+j; }
    # IBus's Japanese engine keeps its mode from one input context to the next: a case that
    # turned it on turns it off again.
    japanese_mode_off() { xdotool key ctrl+j; }
    ;;
  fcitx)
    export XMODIFIERS=@im=fcitx
    mkdir -p "$XDG_CONFIG_HOME/fcitx5"
    {
      echo "[Groups/0]"; echo "Name=Default"; echo "Default Layout=us"; echo "DefaultIM=keyboard-us"
      n=0
      for im in keyboard-us hangul pinyin anthy keyboard-us-intl keyboard-de keyboard-fr \
                keyboard-ru keyboard-pl keyboard-gr keyboard-tr; do
        echo; echo "[Groups/0/Items/$n]"; echo "Name=$im"; echo "Layout="
        n=$(( n + 1 ))
      done
      echo; echo "[GroupOrder]"; echo "0=Default"
    } > "$XDG_CONFIG_HOME/fcitx5/profile"
    start_fcitx() {
      setsid fcitx5 >> "$work/fcitx.log" 2>&1 &
      groups+=($!)
      framework_pid=$!
    }
    start_fcitx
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
    fcitx_gone() { ! fcitx_up; }
    restart_framework() {
      fcitx5-remote -e
      wait_for 20 fcitx_gone || fail "fcitx5 did not end"
      start_fcitx
      wait_for 20 fcitx_up || fail "fcitx5 did not come back"
    }
    keyboard=keyboard-us
    hangul=hangul pinyin=pinyin japanese=anthy
    intl=keyboard-us-intl german=keyboard-de french=keyboard-fr
    russian=keyboard-ru polish=keyboard-pl greek=keyboard-gr turkish=keyboard-tr
    # Fcitx's engines type their script from the start.
    hangul_mode_on() { :; }
    japanese_mode_on() { :; }
    japanese_mode_off() { :; }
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

# composition_box_shown: the client draws the composition box above its text line (white
# paper where the world is drawn, at (120, 438) in the window).
composition_box_shown() {
  import -display "$DISPLAY" -window "$window" "$work/frame.png" 2>/dev/null || return 1
  [ "$(convert "$work/frame.png" -crop 16x16+123+441 +repage txt:- 2>/dev/null | grep -ci '#FFFFFF')" -ge 100 ]
}
composition_box_gone() { ! composition_box_shown; }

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

# expect NAME PATH WANT: a mismatch is reported and the next cases still run.
failures=()
expect() {
  local name=$1 path=$2 want=$3 got
  got=$(field "$name" "$path")
  echo "$framework $name: $path = $got"
  [ "$got" = "$want" ] || failures+=("$name: $path is '$got', expected '$want'")
}

missing=()
results=()

# wanted CASE: whether IME_CASES (default: every case) names it.
wanted() { [ -z "${IME_CASES:-}" ] || [[ " $IME_CASES " == *" $1 "* ]]; }

# layout_is LAYOUT [VARIANT]: the X keyboard layout the framework set for its engine.
layout_is() {
  local query
  query=$(setxkbmap -query 2>/dev/null)
  grep -q "^layout: *$1\$" <<< "$query" || return 1
  [ -z "${2:-}" ] || grep -q "^variant: *$2\$" <<< "$query"
}
# use_layout ENGINE LAYOUT [VARIANT]: switches to a keyboard engine. IBus sets the X layout
# of its engine (waited for); Fcitx leaves the X layout and reads the keys in its own.
use_layout() {
  switch_engine "$1"
  [ "$framework" = fcitx ] && return 0
  wait_for 20 layout_is "$2" "${3:-}" || fail "the $1 engine did not set the $2 layout"
}

# ime_window_position: "x,y" of every other window shown on the screen (the framework's
# composition or candidate window), one a line.
ime_window_position() {
  local id info
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    [ "$(( id ))" = "$window" ] && continue
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q "Map State: IsViewable" <<< "$info" || continue
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
         END {if (w > 1 && h > 1) print x "," y}' <<< "$info"
  done
}
ime_window_shown() { [ -n "$(ime_window_position)" ]; }
# ime_window_at X Y: a window other than the client's starts at X (give or take 8 pixels)
# and from Y to 40 pixels below it.
ime_window_at() {
  local x y
  while IFS=, read -r x y; do
    (( x >= $1 - 8 && x <= $1 + 8 && y >= $2 - 8 && y <= $2 + 40 )) && return 0
  done <<< "$(ime_window_position)"
  return 1
}

# focus_away: the focus goes to the root window and comes back, as when the user clicks
# another window. --sync waits for the X server only; the client sees the change in its next
# frames, and the framework's answer to it comes with the next key.
focus_away() {
  local root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  xdotool windowfocus --sync "$root" 2>/dev/null
  sleep 0.5  # the client takes the focus change in its next frames
  xdotool windowfocus --sync "$window" 2>/dev/null
}

# First, on a framework that has typed nothing yet (a cold start): the framework's window is
# placed at the text line before the first key and follows it when the window moves: its
# top-left corner is
# below the line's start (120, 476 in the window, scale 1), read from the framework's own
# window while something is being composed. IBus's panel places its window when the window's
# size changes, so a growing Pinyin reading is typed after each move, then dropped (Escape).
if wanted move && have_engine "$pinyin"; then
  start_client move zh_CN.UTF-8
  switch_engine "$pinyin"
  # The engine takes keys once it is attached to the client's context, which a busy machine
  # may take a while to do: "z" until its window shows, each taken back with Backspace.
  for _ in 1 2 3 4 5; do
    xdotool key z
    wait_for 3 ime_window_shown && break
    xdotool key BackSpace
  done
  ime_window_shown || fail "move: the input method's window never showed"
  xdotool key BackSpace
  for target in "300 200" "40 60"; do
    read -r tx ty <<< "$target"
    xdotool windowmove --sync "$window" "$tx" "$ty"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool key --delay 80 z h o n g
    wait_for 10 ime_window_at $(( X + 120 )) $(( Y + 476 )) ||
      fail "move: the input method's window is at $(ime_window_position), expected $(( X + 120 )),$(( Y + 476 )) or close below"
    echo "$framework move: window at $X,$Y, input method's window at $(ime_window_position)"
    xdotool key Escape
  done
  stop_client move
  expect move textBox.bytes ""
  results+=("move ok")
fi

# Hangul: "gksrmf" then Space is 한글 and a space, in that order; Backspace removes the space;
# the arrows still walk the player; the language name follows the engine.
if wanted hangul && have_engine "$hangul"; then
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
elif wanted hangul; then
  missing+=("$hangul")
fi

# Pinyin: "zhongwen" then Space chooses the first candidate, 中文 (d6d0 cec4 in code page 936).
if wanted pinyin && have_engine "$pinyin"; then
  start_client pinyin zh_CN.UTF-8
  switch_engine "$pinyin"
  xdotool key --delay 80 z h o n g w e n space
  stop_client pinyin
  expect pinyin textBox.bytes d6d0cec4
  results+=("pinyin ok ($(field pinyin textBox.language))")
elif wanted pinyin; then
  missing+=("$pinyin")
fi

# Japanese: "nihongo" then Enter commits the reading にほんご (code page 932); switching back
# to the keyboard layout names the language "English" again.
if wanted japanese && have_engine "$japanese"; then
  start_client japanese ja_JP.UTF-8
  switch_engine "$japanese"
  japanese_mode_on
  xdotool key --delay 80 n i h o n g o Return
  japanese_mode_off
  switch_engine "$keyboard"
  stop_client japanese
  expect japanese textBox.bytes 82c982d982f182b2
  expect japanese textBox.language English
  results+=("japanese ok")
elif wanted japanese; then
  missing+=("$japanese")
fi

# The syllable being composed when the window loses the focus is committed, not lost: "gks",
# away and back, "rmf" Enter is 한글. Fcitx leaves showing the syllable to the client, which
# draws it in a box above its text line while it is composed.
if wanted focus && have_engine "$hangul"; then
  start_client focus ko_KR.UTF-8
  switch_engine "$hangul"
  hangul_mode_on
  xdotool key --delay 80 g k s
  if [ "$framework" = fcitx ]; then
    wait_for 10 composition_box_shown || fail "focus: the client never showed the syllable being composed"
  fi
  focus_away
  if [ "$framework" = fcitx ]; then
    wait_for 10 composition_box_gone || fail "focus: the composition box stayed after the focus went away"
  fi
  xdotool key --delay 80 r m f Return
  stop_client focus
  expect focus textBox.bytes c7d1b1db
  results+=("focus ok")
fi

# A commit longer than one result (150 kana, 300 bytes in code page 932) arrives whole.
if wanted long && have_engine "$japanese"; then
  start_client long ja_JP.UTF-8
  switch_engine "$japanese"
  japanese_mode_on
  keys=()
  for _ in $(seq 150); do keys+=(a); done
  xdotool key --delay 20 "${keys[@]}" Return
  japanese_mode_off
  stop_client long
  expect long textBox.bytes "$(printf '82a0%.0s' $(seq 150))"
  results+=("long ok")
fi

# Dead keys, AltGr and Compose on us-intl (fr_FR, code page 1252), typed as a user types them,
# by key (X key codes of a pc105 keyboard): "caf", dead acute, e, Backspace leave "caf"; then
# é è ê ë ñ from dead keys, á é € with AltGr, ç from Compose (Menu, comma, c).
if wanted europe; then
  start_client europe fr_FR.UTF-8
  use_layout "$intl" us intl
  xdotool key --delay 80 c a f 48 e BackSpace 48 e 49 e shift+15 e shift+48 e shift+49 n \
    108+a 108+e 108+14 135 comma c
  use_layout "$keyboard" us
  stop_client europe
  expect europe textBox.bytes 636166e9e8eaebf1e1e980e7
  # The keys of ö ä ü ß on a German layout, of é è ç à on AZERTY (de_DE, code page 1252).
  start_client national de_DE.UTF-8
  use_layout "$german" de
  xdotool key --delay 80 47 48 34 20
  use_layout "$french" fr
  xdotool key --delay 80 11 16 18 19
  use_layout "$keyboard" us
  stop_client national
  expect national textBox.bytes f6e4fcdfe9e8e7e0
  results+=("europe ok")
fi

# Each language's letters through the framework's layout, in the locale's code page: привет
# (1251), zażółć (1250, AltGr on the Polish layout), ελληνικα (1253), ğüşıiç (1254), typed by
# key (X key codes of a pc105 keyboard; 108 is AltGr).
if wanted languages; then
  for spec in "russian ru_RU.UTF-8 $russian ru eff0e8e2e5f2 42 43 56 40 28 57" \
              "polish pl_PL.UTF-8 $polish pl 7a61bff3b3e6 52 38 108+52 108+32 108+46 108+54" \
              "greek el_GR.UTF-8 $greek gr e5ebebe7ede9eae1 26 46 46 43 57 31 45 38" \
              "turkish tr_TR.UTF-8 $turkish tr f0fcfefd69e7 34 35 47 31 48 60"; do
    read -r name locale engine layout want keys <<< "$spec"
    start_client "$name" "$locale"
    use_layout "$engine" "$layout"
    # Fcitx reads the keys in the engine's layout, not the X server's (us here, where AltGr's
    # key is Alt_R); the first AltGr after it switched layouts it now and then takes for Alt
    # (with the client from before these cases as well: then z instead of ż). A tap of AltGr
    # first, as after any layout switch a user has made before typing.
    [ "$framework" = fcitx ] && xdotool key 108
    # shellcheck disable=SC2086
    xdotool key --delay 80 $keys
    use_layout "$keyboard" us
    stop_client "$name"
    expect "$name" textBox.bytes "$want"
  done
  results+=("languages ok")
fi

# Ctrl+A, C, Z, V and Alt+A type nothing through the framework, on its plain layout and with
# the Hangul engine on; the letters after them do.
if wanted shortcuts; then
  start_client shortcuts en_US.UTF-8
  switch_engine "$keyboard"
  xdotool key --delay 80 ctrl+a ctrl+c ctrl+z ctrl+v alt+a x
  stop_client shortcuts
  expect shortcuts textBox.bytes 78
  if have_engine "$hangul"; then
    start_client shortcuts-hangul ko_KR.UTF-8
    switch_engine "$hangul"
    hangul_mode_on
    xdotool key --delay 80 ctrl+a ctrl+c ctrl+z ctrl+v g k s space
    stop_client shortcuts-hangul
    expect shortcuts-hangul textBox.bytes c7d120
  fi
  results+=("shortcuts ok")
fi

# The framework restarted under a running client: typing goes on through the new one without
# a focus change, and the language name follows. IBus restarts in its own process; Fcitx is
# ended and started again, its bus name going away and coming back.
if wanted restart && have_engine "$hangul"; then
  start_client restart ko_KR.UTF-8
  switch_engine "$hangul"
  hangul_mode_on
  xdotool key --delay 80 g k s space
  restart_framework
  # The client tells when it lost and found the framework.
  wait_for 30 grep -q "went away" "$work/client-restart.log" || fail "restart: the client did not see $framework go"
  wait_for 30 grep -q "connected again" "$work/client-restart.log" || fail "restart: the client did not reconnect"
  switch_engine "$hangul"
  hangul_mode_on
  xdotool key --delay 80 r m f space
  stop_client restart
  expect restart textBox.bytes c7d120b1db20
  expect restart textBox.language Hangul
  results+=("restart ok")
fi

# A framework that is there but does not answer when the client starts (frozen here, as one
# still starting or busy at login) is asked again until it answers, and then types.
if wanted late && have_engine "$hangul"; then
  kill -STOP "$framework_pid"
  start_client late ko_KR.UTF-8
  kill -CONT "$framework_pid"
  wait_for 60 grep -q "connected again" "$work/client-late.log" || fail "late: the client never reached $framework"
  switch_engine "$hangul"
  hangul_mode_on
  xdotool key --delay 80 g k s r m f space
  stop_client late
  expect late textBox.bytes c7d1b1db20
  results+=("late ok")
fi

# From the first key after start the framework's engine gets the keys: 20 starts in a row
# with IBus's Hangul engine as the global engine, each typing at once after its window shows.
# (IBus's engine keeps its Hangul mode from one window to the next, and choosing the engine
# again starts it in Latin mode, so each start chooses it and turns the mode on, as the other
# cases do. Fcitx gives every new window its default layout, so there the engine is chosen
# per window, which the other cases do.)
if wanted starts && [ "$framework" = ibus ] && have_engine "$hangul"; then
  latin=0
  for n in $(seq 20); do
    switch_engine "$hangul"
    start_client "start-$n" ko_KR.UTF-8
    hangul_mode_on
    xdotool key --delay 80 g k s space
    stop_client "start-$n"
    got=$(field "start-$n" textBox.bytes)
    [ "$got" = c7d120 ] || { latin=$(( latin + 1 )); failures+=("start-$n: textBox.bytes is '$got', expected 'c7d120'"); }
  done
  switch_engine "$keyboard"
  echo "$framework starts: $latin of 20 did not type Hangul"
  results+=("starts ok")
elif wanted starts && [ "$framework" = ibus ]; then
  missing+=("$hangul")
fi

# A framework that stops answering (frozen here with SIGSTOP, as one waiting on an engine that
# cannot start) is given up after a short wait: the keys typed meanwhile arrive as plain
# keys, SIGTERM ends the client within a second, and once the framework answers again the
# client is back on it (the same input context) and its engine types. Then Escape with the
# framework stopped.
if wanted frozen && have_engine "$hangul"; then
  start_client frozen ko_KR.UTF-8
  switch_engine "$keyboard"
  xdotool key --delay 80 a
  kill -STOP "$framework_pid"
  xdotool key --delay 80 b c d
  sleep 1
  kill -CONT "$framework_pid"
  wait_for 30 grep -q "answers again" "$work/client-frozen.log" || fail "frozen: the client did not come back to $framework"
  switch_engine "$hangul"
  hangul_mode_on
  xdotool key --delay 80 g k s space
  stop_client frozen
  expect frozen textBox.bytes 61626364c7d120
  for ending in sigterm escape; do
    start_client "frozen-$ending" en_US.UTF-8
    kill -STOP "$framework_pid"
    xdotool key --delay 80 x y
    sleep 0.5
    started=$(date +%s%N)
    if [ "$ending" = sigterm ]; then kill -TERM "$client_pid"; else xdotool key Escape; fi
    wait_exit 0 10 " within a second of $ending with $framework stopped"
    echo "$framework frozen-$ending: ended after $(( ($(date +%s%N) - started) / 1000000 )) ms"
    kill -CONT "$framework_pid"
    [ -s "$work/frozen-$ending.json" ] || fail "frozen-$ending: no state written"
    expect "frozen-$ending" textBox.bytes 7879
  done
  results+=("frozen ok")
fi

[ ${#failures[@]} -eq 0 ] || fail "$(printf '%s; ' "${failures[@]}")"
[ ${#missing[@]} -eq 0 ] || fail "engines not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
echo "ok: $framework: ${results[*]}"
exit 0
