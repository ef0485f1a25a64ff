#!/usr/bin/env bash
# installed.sh BUILD_DIR WORK_DIR
# `cmake --install` into a scratch prefix; the installed client, started under Xvfb from an
# empty folder with an empty home, makes the user's copy of the sample world, shows it and
# ends with 0 on Escape. Then CPack builds the .deb, whose dependencies and files are read
# with dpkg-deb (nothing is installed on the system).
set -uo pipefail

build=$1
work=$2
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
need_tools Xvfb xdotool xwd convert cpack dpkg-deb

rm -rf "$work"
mkdir -p "$work/home" "$work/empty"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || fail "cmake --install failed"
for file in bin/isowalk bin/isowalk-fullscreen bin/isowalk-replay bin/isowalk-spritec bin/isowalk-spritedump \
            bin/isowalk-spritesheet bin/isowalk-mapc bin/isowalk-mapdump bin/isowalk-mapshot lib/isowalk/libDrawDLL.so \
            share/isowalk/world/SpriteList.txt share/isowalk/world/map_01.map share/applications/isowalk.desktop \
            share/icons/hicolor/256x256/apps/isowalk.png; do
  [ -e "$prefix/$file" ] || fail "cmake --install did not install $file"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/isowalk.desktop" > "$work/desktop-file.log" 2>&1 ||
    fail "the desktop entry is not valid"
fi
# The content tools find the private blitter library through their run path too.
"$prefix/bin/isowalk-mapshot" --help > /dev/null || fail "the installed isowalk-mapshot does not start"
[ "$(identify -format %wx%h "$prefix/share/icons/hicolor/256x256/apps/isowalk.png")" = 256x256 ] ||
  fail "the icon is not 256x256"

start_xvfb 1280x1024
start_client "$work/empty" env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_PICTURES_DIR HOME="$work/home" \
  "$prefix/bin/isowalk"
wait_window
wait_drawn
press_escape
copy="$work/home/.local/share/isowalk/world"
[ -e "$copy/SpriteList.txt" ] || fail "no copy of the sample world in $copy"
cmp -s "$copy/map_01.map" "$prefix/share/isowalk/world/map_01.map" || fail "the copied map differs"
[ -e "$copy/ErrLog.txt" ] && fail "ErrLog.txt was written: $(cat "$copy/ErrLog.txt")"
[ -z "$(ls -A "$work/empty")" ] || fail "the client wrote into the empty working folder"
stop_all

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 || fail "cpack failed"
package=$(ls "$work/package"/isowalk_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || fail "cpack made no .deb"
dpkg-deb --info "$package" > "$work/info.txt" || fail "dpkg-deb --info failed"
dpkg-deb --contents "$package" > "$work/contents.txt" || fail "dpkg-deb --contents failed"
grep -q '^ Package: isowalk$' "$work/info.txt" || fail "the package is not named isowalk"
depends=$(sed -n 's/^ Depends: //p' "$work/info.txt" | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for dependency in libsdl2-2.0-0 libpng16-16 libdbus-1-3 libc6 libstdc++6; do
  grep -qxF "$dependency" <<< "$depends" || fail "the package does not depend on $dependency: $depends"
done
for file in usr/bin/isowalk usr/bin/isowalk-fullscreen usr/bin/isowalk-mapc usr/bin/isowalk-spritec \
            usr/lib/isowalk/libDrawDLL.so usr/share/isowalk/world/SpriteList.txt \
            usr/share/applications/isowalk.desktop usr/share/icons/hicolor/256x256/apps/isowalk.png; do
  grep -q " \./$file\$" "$work/contents.txt" || fail "the package does not hold /$file"
done
# Every file it installs is named after the package, or lies in a folder that is: nothing may
# take a name that another package could hold.
strays=$(awk '$1 !~ /^d/ { print $NF }' "$work/contents.txt" |
         grep -v -E '^\./usr/(bin/isowalk(-[a-z]+)?|lib/isowalk/.*|share/isowalk/.*|share/applications/isowalk\.desktop|share/icons/hicolor/256x256/apps/isowalk\.png)$')
[ -z "$strays" ] || fail "the package installs files not named after it: $strays"
echo ok
