#!/usr/bin/env bash
# Builds and runs every benchmark and prints their tables. Each comparison is measured
# by taking turns on the same input, round after round (at least ROUNDS, and more
# until SECONDS have passed), and given as the median of the per-round ratio with its
# spread; each benchmark repeats that PASSES times and ends with how far the medians
# moved from pass to pass.
#   1. The PNG writer natively, against zlib alone and libpng (thread CPU time).
#   2. What putting each snapshot file on the disk costs natively (fsync of the file,
#      then of its folder once the file has its name), on the disk that holds build/
#      (wall clock).
#   3. The native program's whole snapshot (TForm1::Button3Click and its file: screen copy
#      through
#      MIT-SHM, PNG, staged file flushed and renamed) against its parts on the same
#      pixels, on private X servers of 1920 x 1080 and 3840 x 2160 (wall clock); then
#      where a snapshot's time goes (instructions with callgrind, system calls with
#      strace).
#   4. The native program side by side with scrot and maim on the same zone of the same
#      private X server: from the command (a new process for them, Ctrl+Alt+Shift+C
#      typed into the running program for Orbalise) to the finished file, and the
#      file's size, every file decoded and compared with the screen (wall clock).
#   Both on two kinds of content: a desktop-like picture, and real GTK windows (text
#   and widgets) over it.
#   5. A press, which leaves the file to worker threads, natively and under Wine, on
#      1920 x 1080 and 3840 x 2160 zones of desktop-like and photo-like pictures: when
#      the window answers again against the screen copy alone, when the file is
#      complete against the snapshot written inside the press (as before), and a burst
#      of ten presses to its last file against ten such snapshots (wall clock).
#   6. Under Wine, on a private 3840 × 2160 display: whole snapshots against the screen
#      copy and the writer alone, and the snapshot file with and without
#      FlushFileBuffers, before the rename and after it (wall clock); then 1000 small
#      snapshots, for leaks.
#   7. The PDF of a folder's 200 snapshots of 1920 x 1080 against copying the same
#      files, the copies as the copy leaves them and then put on the disk as the PDF is:
#      natively against cp, then sync (wall clock, and CPU: the PDF's thread against
#      their processes) on the disk that holds build/ and on a tmpfs, and under Wine
#      against CopyFileW, then FlushFileBuffers (wall clock).
#
#   scripts/bench.sh [ROUNDS [SECONDS [PASSES]]]     defaults: 15 rounds, 10 s, 3 passes
set -euo pipefail
cd "$(dirname "$0")/.."
plan=("${1:-15}" "${2:-10}" "${3:-3}")
# With what these benchmarks alone use, never a dependency of the build or of the tests:
# the general screenshot tools that the native program is compared with, valgrind and
# strace.
scripts/install-deps.sh native windows tests --also scrot maim valgrind strace
cmake -S . -B build/bench-native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-native --target png_benchmark durability_benchmark native_snapshot_benchmark \
  native_press_benchmark side_by_side_benchmark pdf_benchmark -j"$(nproc)"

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

# Each native benchmark on a private X server of its own, stopped by its process id
# as soon as the benchmark is done.
source scripts/private-display.sh
on_display() {  # WIDTHxHEIGHT command…
  start_private_display "$1"
  shift
  "$@"
  stop_started
}

native=build/bench-native/bench
echo
echo "=== Whole native snapshots (GTK, X11) against their parts ==="
for content in picture windows; do
  for size in 1920x1080 3840x2160; do
    echo
    on_display "$size" "$native/native_snapshot_benchmark" "$files" "$content" "${plan[@]}"
  done
done

# Where a whole snapshot's time goes. Instructions: only inside TForm1::Button3Click
# and the worker's part of the snapshot (SnapshotFileJob), split into the PNG writer
# and the rest. System calls of the program's thread: their
# count and their time on the wall clock, the waits on the X server (its answers come
# through poll and recvmsg) and on the disk (fsync) included, and shmdt, which hands
# back the fresh bitmap's pages. Neither sees the page faults, which the tables above
# count.
echo
echo "Where the time of whole snapshots goes, zone 1920x1080, real GTK windows"
profile=$(mktemp)
on_display 1920x1080 valgrind --tool=callgrind --callgrind-out-file="$profile" \
  --toggle-collect='TForm1::Button3Click(ui::Control&)' --toggle-collect='*SnapshotFileJob::Run()' \
  --toggle-collect='*SnapshotFileJob::Finish()' "$native/native_snapshot_benchmark" "$files" windows \
  --only-snapshots 20 >/dev/null 2>&1
callgrind_annotate --inclusive=yes --threshold=100 "$profile" | tr -d , | awk '
  /TForm1::Button3Click\(|SnapshotFileJob::(Run|Finish)\(/ { whole += $1 }
  /[: ]png::WritePng\(/ { writer = $1 }
  /[: ]deflate[ (]/ && !deflate { deflate = $1 }
  /ui::platform::CopyScreenArea\(/ { copy = $1 }
  /ui::platform::AllocateBitmapMemory\(/ { bitmap = $1 }
  END { printf "  instructions of 20 snapshots: whole %.0f M; PNG writer %.0f M (%.1f%%), of which deflate %.0f M; making the bitmap %.2f M and the screen copy %.2f M in the program; the rest %.2f M (%.2f%%)\n",
               whole / 1e6, writer / 1e6, 100 * writer / whole, deflate / 1e6, bitmap / 1e6, copy / 1e6,
               (whole - writer) / 1e6, 100 * (whole - writer) / whole }'
rm -f "$profile"
on_display 1920x1080 strace -c -w -o "$profile" "$native/native_snapshot_benchmark" "$files" windows \
  --only-snapshots 50 >/dev/null 2>&1
echo "  system calls of 50 snapshots (and of the start-up: getpid, mmap, openat…), by wall-clock time:"
head -n 16 "$profile" | sed 's/^/    /'
rm -f "$profile"

echo
echo "=== A press, the file written in the background (native) ==="
for content in picture photo; do
  for size in 1920x1080 3840x2160; do
    echo
    on_display "$size" "$native/native_press_benchmark" "$files" "$content" "${plan[@]}"
  done
done

echo
echo "=== Side by side with scrot and maim (native) ==="
dpkg-query -W -f='  ${Package} ${Version}\n' scrot maim
for content in picture windows; do
  # Room beside the zone for the program's window.
  for size in "1920 1080 2440x1080" "3840 2160 4360x2160"; do
    read -r width height screen <<<"$size"
    echo
    on_display "$screen" "$native/side_by_side_benchmark" build/bench-native/side-by-side "$width" "$height" "$content" \
      "${plan[@]}"
  done
done
echo
echo "=== The folder's snapshots as one PDF against cp (native) ==="
df -T "$files"
build/bench-native/bench/pdf_benchmark "$files/pdf" "${plan[@]}"
rm -r "$files/pdf"
# Where a flush costs nothing, what is left is the copying of the bytes.
echo
echo "On a tmpfs:"
pdf_tmpfs=$(mktemp -d /dev/shm/orbalise-pdf-XXXXXX)
build/bench-native/bench/pdf_benchmark "$pdf_tmpfs" "${plan[@]}"
rm -r "$pdf_tmpfs"
rmdir "$files" build/bench-native/side-by-side

source scripts/wine-env.sh
build_windows snapshot_benchmark pdf_benchmark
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
echo "=== A press, the file written in the background, under Wine ($windows_build) ==="
for content in desktop photo; do
  for size in "1920 1080" "3840 2160"; do
    echo
    "$loader" "$windows_build/snapshot_benchmark.exe" --presses $size "$content" "${plan[@]}" 2>/dev/null
  done
done
echo
"$loader" "$windows_build/snapshot_benchmark.exe" --leaks 1000 2>/dev/null
echo
echo "=== The folder's snapshots as one PDF against CopyFileW, under Wine ($windows_build) ==="
"$loader" "$windows_build/pdf_benchmark.exe" 'C:\orbalise-pdf-benchmark' "${plan[@]}" 2>/dev/null
rm -r "$WINEPREFIX/drive_c/orbalise-pdf-benchmark"
