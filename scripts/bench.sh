#!/usr/bin/env bash
# Builds and runs every benchmark and prints their tables. Each comparison is measured
# by taking turns on the same input, round after round, and given as the median of
# the per-round ratio with its spread; each benchmark repeats that PASSES times and
# ends with how far the medians moved from pass to pass.
#   1. The PNG writer natively, against zlib alone and libpng (thread CPU time).
#   2. What putting each snapshot file on the disk (fsync) costs natively, on the disk
#      that holds build/ (wall clock).
#   3. Under Wine, on a private 3840 × 2160 display: whole snapshots against the screen
#      copy and the writer alone, and the snapshot file with and without
#      FlushFileBuffers (wall clock); then 1000 small snapshots, for leaks.
#
#   scripts/bench.sh [ROUNDS [PASSES]]     defaults: 15 rounds, 3 passes
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
passes=${2:-3}
scripts/install-deps.sh
cmake -S . -B build/bench-native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-native --target png_benchmark durability_benchmark -j"$(nproc)"

echo
echo "=== The PNG writer against zlib alone and libpng ==="
build/bench-native/bench/png_benchmark "$rounds" "$passes"

files=build/bench-native/files
mkdir -p "$files"
echo
echo "=== Flushing each snapshot file, natively ==="
df -T "$files"
build/bench-native/bench/durability_benchmark "$files" "$rounds" "$passes"
rmdir "$files"

source scripts/wine-env.sh
build_windows snapshot_benchmark
start_private_display 3840x2160
use_prefix bench
echo
echo "=== Whole snapshots under Wine ($windows_build) ==="
df -T "$WINEPREFIX"
for size in "1920 1080" "3840 2160"; do
  echo
  "$loader" "$windows_build/snapshot_benchmark.exe" $size "$rounds" "$passes" 2>/dev/null
done
echo
"$loader" "$windows_build/snapshot_benchmark.exe" --leaks 1000 2>/dev/null
