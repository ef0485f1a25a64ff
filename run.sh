#!/usr/bin/env bash
# Installs what is missing, builds a Release build, prepares the sample world and starts the
# client in a real window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_BUILD_TESTS=OFF >/dev/null
cmake --build build/release
scripts/prepare-data.sh build/release data
cd data
exec ../build/release/isowalk "$@"
