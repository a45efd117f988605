#!/usr/bin/env bash
# Builds and runs every benchmark and prints their tables. Each comparison is measured
# by taking turns on the same input, round after round (at least ROUNDS, and more
# until SECONDS have passed), and given as the median of the per-round ratio with its
# spread; each benchmark repeats that PASSES times and ends with how far the medians
# moved from pass to pass.
#   1. The PNG writer natively, against zlib alone and libpng (thread CPU time).
#   2. What putting each snapshot file on the disk (fsync) costs natively, on the disk
#      that holds build/ (wall clock).
#   3. Under Wine, on a private 3840 × 2160 display: whole snapshots against the screen
#      copy and the writer alone, and the snapshot file with and without
#      FlushFileBuffers (wall clock); then 1000 small snapshots, for leaks.
#
#   scripts/bench.sh [ROUNDS [SECONDS [PASSES]]]     defaults: 15 rounds, 10 s, 3 passes
set -euo pipefail
cd "$(dirname "$0")/.."
plan=("${1:-15}" "${2:-10}" "${3:-3}")
scripts/install-deps.sh
cmake -S . -B build/bench-native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-native --target png_benchmark durability_benchmark -j"$(nproc)"

echo
echo "=== The PNG writer against zlib alone and libpng ==="
build/bench-native/bench/png_benchmark "${plan[@]}"

# Instructions do not depend on what else the machine is doing: the ratios of
# instruction counts are a fixed yardstick beside the timed ratios (though an
# instruction of zlib's match search, which waits on memory, costs more time than one
# of the row filter).
echo
echo "Instruction counts (callgrind), in one run of png_benchmark where each is called alike"
for image in "desktop 1920x1080" "photo 1920x1080" "flat 1920x1080"; do
  profile=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$profile" build/bench-native/bench/png_benchmark 1 0 1 "$image" \
    >/dev/null 2>&1
  callgrind_annotate --inclusive=yes "$profile" | tr -d , | awk -v image="$image" '
    /bench::DeflateLikeTheWriter\(/ { floor = $1 }
    /[: ]png::WritePng\(/ { ours = $1 }
    /bench::WriteWithLibpng\(/ { libpng = $1 }
    END { printf "  %-18s floor %6.0f M, ours %6.0f M, libpng %6.0f M   ours/floor %.3f   ours/libpng %.3f\n",
                 image, floor / 1e6, ours / 1e6, libpng / 1e6, ours / floor, ours / libpng }'
  rm -f "$profile"
done

files=build/bench-native/files
mkdir -p "$files"
echo
echo "=== Flushing each snapshot file, natively ==="
df -T "$files"
build/bench-native/bench/durability_benchmark "$files" "${plan[@]}"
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
  "$loader" "$windows_build/snapshot_benchmark.exe" $size "${plan[@]}" 2>/dev/null
done
echo
"$loader" "$windows_build/snapshot_benchmark.exe" --leaks 1000 2>/dev/null
