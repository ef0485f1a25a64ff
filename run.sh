#!/usr/bin/env bash
# Installs what building and running the client needs when it is missing, builds a Release
# build (preset "release", build/release), prepares the sample world and starts the client
# in a real window. The test tools are ./test.sh's business (scripts/install-deps.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release
scripts/prepare-data.sh build/release data
cd data
exec ../build/release/isowalk "$@"
