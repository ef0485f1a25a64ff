#!/usr/bin/env bash
# Installs what is missing, builds every target with AddressSanitizer and UBSan, and runs
# every test through CTest (the real-window smoke test under Xvfb included, and a short soak).
# Then builds the fuzz targets with clang and runs each for CLIENT_FUZZ_SECONDS (default 60).
# Last, cross-builds the Windows client and runs its tests under Wine (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIENT_SANITIZE=ON >/dev/null
cmake --build build/test
(cd build/test && ctest --output-on-failure -j "$(nproc)" "$@")
scripts/fuzz.sh
scripts/windows.sh --host-build build/test
