#!/usr/bin/env bash
# windows.sh [--host-build DIR] [--no-tests]
# Cross-builds the client for 64-bit Windows with mingw-w64 into build/windows (preset
# "windows", Release), packs build/windows/isowalk-VERSION-windows-x86_64.zip, and runs the
# Windows tests under Wine: the portable unit suites and the real client in Xvfb
# (tests/windows/). The sample world and the expected pictures come from the Linux worldgen
# and isowalk-replay of --host-build (default: build/test when it has them, else a Release
# build of those two alone in build/windows-host).
# When mingw-w64 or Wine is missing and cannot be installed, says so and exits 0 (skipped).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/cross_lib.sh
cross_args "$0" 2,9p "$@"

for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver unzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: the Windows build and its Wine tests ($tool is not installed and scripts/install-deps.sh could not install it)"
    exit 0
  fi
done
if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
  echo "SKIP: the Windows build and its Wine tests (no GoogleTest sources in /usr/src/googletest: Debian package googletest)"
  exit 0
fi

start=$(date +%s)
build=build/windows

# The sample world, drawn by the Linux worldgen.
host_tools "$0" build/windows-host worldgen:worldgen isowalk-replay:client-replay
world=$PWD/$build/sample-world
rm -rf "$world"
mkdir -p "$world"
"$host_build/worldgen" "$world" >/dev/null

cmake --preset windows -DCLIENT_SAMPLE_WORLD="$world" -DCLIENT_HOST_TOOLS="$host_build" >/dev/null
cmake --build --preset windows
echo "windows.sh: built in $(( $(date +%s) - start )) s: $(ls "$build"/*.zip)"
[ "$run_tests" = 1 ] || exit 0

# One Wine prefix per run, prepared once before the tests (tests/window/wine/wine_lib.sh).
source tests/window/xvfb.sh
source tests/window/wine/wine_lib.sh
wine_environment "$PWD/$build"
rm -rf "$WINEPREFIX"
mkdir -p "$build/wine-logs"
trap 'wineserver -k 2>/dev/null || true; xvfb_stop || true' EXIT
xvfb_start 1024x768 "$build/wine-logs/xvfb.log" || { echo "windows.sh: Xvfb did not start" >&2; exit 1; }
wine_prepare_prefix "$build/wine-logs/wineboot.log" || { echo "windows.sh: wineboot failed" >&2; exit 1; }
xvfb_stop
echo "windows.sh: Wine prefix ready after $(( $(date +%s) - start )) s"

status=0
(cd "$build" && ctest --output-on-failure) || status=$?
echo "windows.sh: done in $(( $(date +%s) - start )) s"
exit "$status"
