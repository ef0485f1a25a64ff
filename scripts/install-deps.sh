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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
