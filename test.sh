#!/usr/bin/env bash
# ./test.sh [CTEST_ARGS...]
#   Installs what is missing, builds every target with AddressSanitizer and UBSan (preset
#   "test", build/test) and runs every test through CTest (the real-window tests under Xvfb,
#   real input methods and a short soak included). Then builds the fuzz targets with clang and
#   runs each for CLIENT_FUZZ_SECONDS (default 60). Then cross-builds the Windows client and
#   runs its tests under Wine (scripts/windows.sh). Last, builds the browser client with
#   emscripten and runs its page in headless Chromium (scripts/web.sh). This is what CI runs.
# ./test.sh --quick [CTEST_ARGS...]
#   The loop while working: a plain Debug build (preset "dev", build/dev) and the unit and
#   end-to-end suites only (CTest labels unit and e2e), without real windows, input methods,
#   soak, fuzzing or Windows.
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = --quick ]; then
  shift
  scripts/install-deps.sh run test
  cmake --preset dev >/dev/null
  cmake --build --preset dev
  exec ctest --preset quick -j "$(nproc)" "$@"
fi

scripts/install-deps.sh all
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)" "$@"
scripts/fuzz.sh
scripts/windows.sh --host-build build/test
scripts/web.sh --host-build build/test
