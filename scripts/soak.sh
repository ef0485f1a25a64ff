#!/usr/bin/env bash
# Soak: isowalk-replay in the sample world under the sanitizer build (ASan + UBSan, leak check
# at exit) for FRAMES frames of seeded random input (soak-script), once windowed in code page
# 949 and once full-screen in code page 1252. Each run must exit 0 without a sanitizer or leak
# report, and its peak resident memory after frame 1000 must not grow by more than a small
# allowance (sprites first seen late, allocator slack).
#
#   scripts/soak.sh [--frames N] [--seed N] [--build DIR] [--no-build]
#
# Defaults: 100000 frames, seed 1, build/soak: an optimised build with the same sanitizers as
# ./test.sh's (configured and built here unless --no-build; a Debug one takes hours for the
# long run). Prints frames, time and peak memory of each run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

usage="usage: scripts/soak.sh [--help] [--frames N] [--seed N] [--build DIR] [--no-build]"
frames=100000
seed=1
build=build/soak
do_build=1
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) echo "$usage"; exit 0 ;;
    --frames) frames=${2:-}; shift 2 || true ;;
    --seed) seed=${2:-}; shift 2 || true ;;
    --build) build=${2:-}; shift 2 || true ;;
    --no-build) do_build=0; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
if ! [[ "$frames" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]] || [ "$frames" -lt 2000 ] || [ -z "$build" ]; then
  echo "soak.sh: --frames wants a number from 2000, --seed a number, --build a folder" >&2
  exit 2
fi
build=$(cd "$build" 2>/dev/null && pwd || echo "$root/$build")

if [ "$do_build" -eq 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIENT_SANITIZE=ON \
    -DCLIENT_BUILD_TESTS=OFF -DCLIENT_BUILD_SDL=OFF >/dev/null
  cmake --build "$build" --target client-replay worldgen soak-script
fi

work="$build/soak"
rm -rf "$work"
mkdir -p "$work/world"
"$build/worldgen" "$work/world"
"$build/soak-script" --seed "$seed" --frames "$frames" >"$work/script.txt"

# A small quarantine, so that freed memory held back by ASan does not pass for growth.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=4:allocator_release_to_os_interval_ms=100"
export UBSAN_OPTIONS="print_stacktrace=1"
allowance_kb=8192
failed=0
for mode in windowed fullscreen; do
  options=(--frames "$frames" --memory "$work/$mode.memory" --state "$work/$mode.json")
  if [ "$mode" = fullscreen ]; then options+=(--fullscreen --codepage 1252); else options+=(--codepage 949); fi
  start=$(date +%s)
  status=0
  (cd "$work/world" && "$build/isowalk-replay" "${options[@]}" "$work/script.txt") 2>"$work/$mode.stderr" || status=$?
  seconds=$(( $(date +%s) - start ))
  peak_1000=$(awk '$1 == 1000 { print $2 }' "$work/$mode.memory")
  peak_end=$(tail -n 1 "$work/$mode.memory" | awk '{ print $2 }')
  echo "soak $mode: $frames frames in ${seconds}s, exit $status, peak ${peak_1000:-?} kB at frame 1000, ${peak_end:-?} kB at the end"
  if [ "$status" -ne 0 ]; then
    echo "soak.sh: $mode run exited with $status" >&2
    failed=1
  fi
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: ' "$work/$mode.stderr"; then
    echo "soak.sh: $mode run reported:" >&2
    head -n 40 "$work/$mode.stderr" >&2
    failed=1
  fi
  if [ -z "$peak_1000" ] || [ -z "$peak_end" ] || [ $((peak_end - peak_1000)) -gt "$allowance_kb" ]; then
    echo "soak.sh: $mode peak memory grew after frame 1000 (see $work/$mode.memory)" >&2
    failed=1
  fi
done
exit "$failed"
