#!/usr/bin/env bash
# web-page.sh DATA_DIR OUT_DIR
# Turns a data folder (the sample world, or what isowalk-mapc wrote) into a web page: OUT_DIR
# gets index.html, isowalk.js, isowalk.wasm and the world packed as isowalk.data (with its
# loader isowalk-data.js). Any web server can serve OUT_DIR as static files; the page runs the
# client in the browser. Builds the browser client first when build/web has none
# (scripts/web.sh --no-tests).
# Only the world is packed: SpriteList.txt, map_01.map and the sprite files the list names
# inside the folder (no dot files, nothing reached through a link out of it), at most 256 MiB.
set -euo pipefail
root=$(cd -- "$(dirname -- "$0")/.." && pwd)
limit=$((256 << 20))

if [ $# -ne 2 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  [ $# -eq 2 ] && exit 0
  exit 2
fi
data=$1
out=$2
if [ ! -d "$data" ] || [ ! -f "$data/SpriteList.txt" ]; then
  echo "web-page.sh: $data is not a data folder (it has no SpriteList.txt)" >&2
  exit 2
fi
data=$(cd -- "$data" && pwd -P)
# The page may not go inside the folder it packs: checked before anything is made there.
out_real=$(realpath -m -- "$out")
case "$out_real/" in
  "$data"/*) echo "web-page.sh: the page cannot go inside the data folder it packs" >&2; exit 2 ;;
esac

# The program's files: build/web's, or those of ISOWALK_WEB_BUILD (the tests' stand-ins).
build=${ISOWALK_WEB_BUILD:-$root/build/web}
if [ ! -f "$build/isowalk.wasm" ] || [ ! -f "$build/isowalk.js" ]; then
  "$root/scripts/web.sh" --no-tests
fi
packager=$(dirname "$(readlink -f "$(command -v emcc)")")/tools/file_packager.py
[ -f "$packager" ] || packager=/usr/share/emscripten/tools/file_packager.py

mkdir -p -- "$out"
out=$(cd -- "$out" && pwd -P)
# Everything is made in a folder inside OUT_DIR and renamed into place file by file: a failed
# run leaves the earlier page, and a symlink at a name is replaced, never written through.
work=$(mktemp -d -- "$out/.isowalk-page.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
mkdir -- "$work/world"
python3 "$root/scripts/web_page_world.py" "$data" "$work/world" "$limit"
cp -- "$build/isowalk.js" "$build/isowalk.wasm" "$work/"
cp -- "$root/hosts/web/index.html" "$work/index.html"
# The world appears at /world in the program's file system, where the client starts. What the
# client writes there (ErrLog.txt) stays in the page's memory. The packager is given a path
# relative to the work folder, so that no '@' (its separator) in OUT_DIR's path can reach it.
# (The packager's reminder that the program needs a file system is for other builds: ours has.)
if ! messages=$(cd -- "$work" && python3 "$packager" isowalk.data --preload "world@/world" \
                --js-output=isowalk-data.js --no-node 2>&1 >/dev/null); then
  echo "$messages" >&2
  echo "web-page.sh: the file packager failed" >&2
  exit 1
fi
grep -v 'FORCE_FILESYSTEM' <<< "$messages" >&2 || true
for name in isowalk.js isowalk.wasm index.html isowalk.data isowalk-data.js; do
  mv -f -T -- "$work/$name" "$out/$name"
done
echo "web-page.sh: $out ($(du -sh -- "$out" | cut -f1))"
