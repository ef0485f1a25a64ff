#!/usr/bin/env bash
# web-page.sh DATA_DIR OUT_DIR
# Turns a data folder (the sample world, or what isowalk-mapc wrote) into a web page: OUT_DIR
# gets index.html, isowalk.js, isowalk.wasm and the folder packed as isowalk.data (with its
# loader isowalk-data.js). Any web server can serve OUT_DIR as static files; the page runs the
# client in the browser. Builds the browser client first when build/web has none
# (scripts/web.sh --no-tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -ne 2 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
  [ $# -eq 2 ] && exit 0
  exit 2
fi
data=$1
out=$2
if [ ! -f "$data/SpriteList.txt" ]; then
  echo "web-page.sh: $data is not a data folder (it has no SpriteList.txt)" >&2
  exit 2
fi
data=$(cd "$data" && pwd)

build=$root/build/web
if [ ! -f "$build/isowalk.wasm" ] || [ ! -f "$build/isowalk.js" ]; then
  "$root/scripts/web.sh" --no-tests
fi
packager=$(dirname "$(readlink -f "$(command -v emcc)")")/tools/file_packager.py
[ -f "$packager" ] || packager=/usr/share/emscripten/tools/file_packager.py

mkdir -p "$out"
out=$(cd "$out" && pwd)
case "$out/" in
  "$data"/*) echo "web-page.sh: the page cannot go inside the data folder it packs" >&2; exit 2 ;;
esac
cp "$build/isowalk.js" "$build/isowalk.wasm" "$out/"
cp "$root/hosts/web/index.html" "$out/index.html"
# The world appears at /world in the program's file system, where the client starts. What the
# client writes there (ErrLog.txt) stays in the page's memory.
# (The packager's reminder that the program needs a file system is for other builds: ours has.)
if ! messages=$(cd "$out" && python3 "$packager" isowalk.data --preload "$data@/world" --js-output=isowalk-data.js \
                --no-node --exclude ErrLog.txt 2>&1 >/dev/null); then
  echo "$messages" >&2
  echo "web-page.sh: the file packager failed" >&2
  exit 1
fi
grep -v 'FORCE_FILESYSTEM' <<< "$messages" >&2 || true
echo "web-page.sh: $out ($(du -sh "$out" | cut -f1))"
