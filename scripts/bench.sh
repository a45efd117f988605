#!/usr/bin/env bash
# Builds and runs the benchmarks: the PNG writer natively (against zlib alone and
# libpng), then whole snapshots of the Windows program under Wine on a private
# 3840 × 2160 display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/bench-native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-native --target png_benchmark -j"$(nproc)"
build/bench-native/bench/png_benchmark "$@"

source scripts/wine-env.sh
build_windows snapshot_benchmark
start_private_display 3840x2160
use_prefix bench
for size in "1920 1080" "3840 2160"; do
  "$loader" "$windows_build/snapshot_benchmark.exe" $size 9 2>/dev/null
done
"$loader" "$windows_build/snapshot_benchmark.exe" --leaks 1000 2>/dev/null
