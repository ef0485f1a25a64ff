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

source scripts/cross_lib.sh
cross_args "$0" 2,11p "$@"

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
host_tools "$0" build/web-host worldgen:worldgen isowalk-replay:client-replay \
  tools/build/fontgen/unifont_pack:unifont_pack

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
