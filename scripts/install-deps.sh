#!/usr/bin/env bash
# Installs the Debian packages the build, the client and the tests need, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev
  libsdl2-dev libdbus-1-dev libpng-dev nlohmann-json3-dev
  libpugixml-dev zlib1g-dev libzstd-dev
  unifont
  xvfb xdotool x11-apps imagemagick
  dpkg-dev file desktop-file-utils
  libx11-dev dbus-daemon
  ibus ibus-hangul ibus-libpinyin ibus-anthy python3-gi
  fcitx5 fcitx5-hangul fcitx5-chinese-addons fcitx5-anthy
  clang libclang-rt-14-dev
  python3
)

# The Windows build and its tests (scripts/windows.sh): wanted, but a system without them
# still builds and tests everything else; windows.sh then says it skips.
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64 unzip)

missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_windows < <(missing_of "${windows_packages[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_windows[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_windows[@]} -gt 0 ]; then
  echo "Installing for the Windows build: ${missing_windows[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing_windows[@]}" ||
    echo "Cannot install ${missing_windows[*]}: the Windows build and its tests will be skipped"
fi
