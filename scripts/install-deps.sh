#!/usr/bin/env bash
# install-deps.sh [GROUP...]: installs the Debian packages of the named groups that are missing
# (default: all). `apt-get update` runs once, and only when something is to be installed.
#
#   run      build and run the client and the content tools (./run.sh)
#   test     build and run the unit and end-to-end suites (./test.sh --quick); Tiled, whose
#            tmxrasterizer draws the reference pictures of converted maps
#   window   the real-window tests under Xvfb, and the packaging test
#   ime      real input methods for the IME tests: IBus and Fcitx 5 with their engines
#   fuzz     clang and its libFuzzer runtime (scripts/fuzz.sh)
#   bench    Google Benchmark, Python and the X test extension for bench/run
#   package  what `cpack -G DEB` needs to make the .deb
#   windows  mingw-w64, Debian's GoogleTest sources and Wine (scripts/windows.sh); optional
#   web      emscripten, Chromium, node and npm: the browser build and its tests (scripts/web.sh);
#            optional
#   all      every group
#
# An optional group may be missing from a system's sources: when it cannot be installed, it is
# skipped with a message, and later runs skip it at once instead of trying again, until the
# APT sources change or build/install-deps/GROUP.unavailable is removed.
set -euo pipefail
cd "$(dirname "$0")/.."

all_groups=(run test window ime fuzz bench package windows web)
optional_groups=(windows web)

packages_of() {
  case "$1" in
    run) echo cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libxkbcommon-dev libdbus-1-dev libpng-dev zlib1g-dev \
              libzstd-dev libpugixml-dev nlohmann-json3-dev unifont ;;
    test) echo libgtest-dev tiled ;;
    window) echo xvfb xdotool xclip x11-apps x11-xkb-utils imagemagick desktop-file-utils dpkg-dev file python3 ;;
    ime) echo dbus-daemon python3 python3-gi x11-utils x11-xkb-utils ibus ibus-hangul ibus-libpinyin ibus-anthy \
              fcitx5 fcitx5-hangul fcitx5-chinese-addons fcitx5-anthy ;;
    fuzz) echo clang libclang-rt-14-dev ;;
    bench) echo libbenchmark-dev python3 libxtst6 ;;
    package) echo dpkg-dev file ;;
    windows) echo g++-mingw-w64-x86-64-posix googletest wine wine64 unzip ;;
    # npm only where it is missing: a node from elsewhere (nodesource's nodejs) brings its own,
    # which Debian's npm package would try to replace.
    web) echo emscripten binaryen chromium nodejs; command -v npm >/dev/null || echo npm ;;
    *) return 1 ;;
  esac
}

usage="usage: scripts/install-deps.sh [GROUP...]   GROUP: ${all_groups[*]} all (default: all)"
groups=()
for arg in "$@"; do
  case "$arg" in
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    all) groups+=("${all_groups[@]}") ;;
    *) packages_of "$arg" >/dev/null || { echo "$usage" >&2; exit 2; }
       groups+=("$arg") ;;
  esac
done
[ ${#groups[@]} -eq 0 ] && groups=("${all_groups[@]}")

is_optional() { [[ " ${optional_groups[*]} " == *" $1 "* ]]; }
# missing_of PACKAGE...: those not installed, in one query of dpkg's database.
missing_of() {
  local p
  declare -A have=()
  while read -r p; do have[$p]=1; done < <(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null |
                                           awk '$(NF-2) == "install" && $NF == "installed" { print $1 }')
  for p in "$@"; do
    [ -n "${have[$p]:-}" ] || echo "$p"
  done
}

# A failed optional group is remembered here, so that a system without it does not pay for
# `apt-get update` and a failing install on every run.
marks=build/install-deps
unavailable_mark() { echo "$marks/$1.unavailable"; }
still_unavailable() {
  local mark
  mark=$(unavailable_mark "$1")
  [ -f "$mark" ] || return 1
  # New sources may hold it now.
  [ -z "$(find /etc/apt/sources.list /etc/apt/sources.list.d -newer "$mark" 2>/dev/null | head -n 1)" ]
}

required=()
declare -A optional_missing=()
seen=" "
for group in "${groups[@]}"; do
  [[ "$seen" == *" $group "* ]] && continue
  seen+="$group "
  # shellcheck disable=SC2046  # the group's names are single words
  mapfile -t missing < <(missing_of $(packages_of "$group"))
  [ ${#missing[@]} -eq 0 ] && continue
  if is_optional "$group"; then
    if still_unavailable "$group"; then
      echo "Skipping the $group group: ${missing[*]} could not be installed before" \
           "(remove $(unavailable_mark "$group") to try again)"
      continue
    fi
    optional_missing[$group]="${missing[*]}"
  else
    for p in "${missing[@]}"; do
      [[ " ${required[*]} " == *" $p "* ]] || required+=("$p")
    done
  fi
done
[ ${#required[@]} -eq 0 ] && [ ${#optional_missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_install() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@"
}
# A source that cannot be reached (a third-party one, say) need not stop the install from the
# others; the install itself says when a package is not to be had.
"${sudo_cmd[@]}" apt-get update -qq || echo "install-deps.sh: apt-get update failed; using the package lists as they are" >&2
if [ ${#required[@]} -gt 0 ]; then
  echo "Installing: ${required[*]}"
  apt_install "${required[@]}"
fi
for group in "${!optional_missing[@]}"; do
  read -r -a missing <<< "${optional_missing[$group]}"
  echo "Installing for the $group group: ${missing[*]}"
  if apt_install "${missing[@]}"; then
    rm -f "$(unavailable_mark "$group")"
  else
    mkdir -p "$marks"
    echo "${missing[*]}" > "$(unavailable_mark "$group")"
    echo "Cannot install ${missing[*]}: the $group group is skipped, now and on later runs" \
         "(remove $(unavailable_mark "$group") to try again)"
  fi
done
