#!/usr/bin/env bash
# prepare-data.sh BUILD_DIR DATA_DIR: writes the sample world into DATA_DIR with worldgen.
set -euo pipefail
build=$1
data=$2
mkdir -p "$data"
if [ -x "$build/worldgen" ]; then
  "$build/worldgen" "$data"
fi
