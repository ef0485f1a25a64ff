#!/usr/bin/env bash
# web.sh [--host-build DIR] [--no-tests]
# Builds the browser client with emscripten into build/web (Release: isowalk.js and
# isowalk.wasm), makes the sample world's page in build/web/page (scripts/web-page.sh), and
# runs the browser tests: the page in headless Chromium, driven by puppeteer-core from npm
# (tests/web), against isowalk-replay. The font packer, worldgen and isowalk-replay come from
# --host-build (default: build/test when it has them, else a Release build of those three alone
# in build/web-host).
# When emscripten, Chromium or npm is missing and cannot be installed, says so and exits 0
# (skipped).
set -euo pipefail
cd "$(dirname "$0")/.."

host_build=""
run_tests=1
while [ $# -gt 0 ]; do
  case "$1" in
    --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --host-build) [ $# -ge 2 ] || { echo "web.sh: --host-build needs a folder" >&2; exit 2; }
                  host_build=$2; shift ;;
    --no-tests) run_tests=0 ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

needed=(emcc emcmake node)
[ "$run_tests" = 1 ] && needed+=(npm chromium)
for tool in "${needed[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: the browser build and its Chromium tests ($tool is not installed and scripts/install-deps.sh could not install it)"
    exit 0
  fi
done
# Debian's emcc runs its JavaScript tools with the system's node, which does not look in
# Debian's own module folder by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

start=$(date +%s)
build=build/web
have_tools() {
  [ -x "$1/worldgen" ] && [ -x "$1/isowalk-replay" ] && [ -x "$1/tools/build/fontgen/unifont_pack" ]
}
if [ -z "$host_build" ]; then
  if have_tools build/test; then
    host_build=build/test
  else
    host_build=build/web-host
    cmake -S . -B "$host_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_BUILD_TESTS=OFF \
          -DCLIENT_BUILD_SDL=OFF >/dev/null
    cmake --build "$host_build" --target worldgen client-replay unifont_pack
  fi
fi
have_tools "$host_build" || { echo "web.sh: $host_build lacks worldgen, isowalk-replay or unifont_pack" >&2; exit 1; }
host_build=$(cd "$host_build" && pwd)

# The other builds come first on a shared machine.
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_HOST_TOOLS="$host_build" >/dev/null
nice -n 10 cmake --build "$build"

world=$PWD/$build/sample-world
rm -rf "$world" "$build/page"
mkdir -p "$world"
"$host_build/worldgen" "$world" >/dev/null
scripts/web-page.sh "$world" "$build/page"
echo "web.sh: built in $(( $(date +%s) - start )) s"
[ "$run_tests" = 1 ] || exit 0

# puppeteer-core as pinned in tests/web, installed into the build folder; it never downloads
# a browser: the tests run Debian's /usr/bin/chromium.
npm_dir=$build/npm
mkdir -p "$npm_dir"
if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  if ! (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error); then
    echo "SKIP: the Chromium tests (npm could not install puppeteer-core)"
    exit 0
  fi
fi

ISOWALK_PAGE=$PWD/$build/page ISOWALK_WORLD=$world ISOWALK_REPLAY=$host_build/isowalk-replay \
  NODE_PATH=$PWD/$npm_dir/node_modules nice -n 10 node --test --test-concurrency=1 tests/web/
status=$?
echo "web.sh: done in $(( $(date +%s) - start )) s"
exit "$status"
