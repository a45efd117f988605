#!/usr/bin/env bash
# Builds the portable code and its unit tests as 32-bit x86 Linux code (the pointer and
# size_t width of the Windows program) and runs them: natively where the kernel runs
# 32-bit programs, else under QEMU user mode, and in any case once more on an emulated
# processor that differs from this one in SSSE3 and carry-less multiplication, since the
# PNG writer picks its row filter and the PDF's reader of PNG files its CRC-32 by those
# at run time; and the row filters' tests on an emulated processor with SSE3 but not
# SSSE3, where mistaking one for the other would be an illegal instruction.
#
#   scripts/test-32bit.sh [--no-build] [--build-dir DIR] [ctest arguments…]
#
# The native pass runs the tests through ctest, one process per test (the ctest
# arguments apply there); each emulated pass runs the test program once, all its tests in
# one process: QEMU spends a third of a second starting a program, which over four
# hundred tests made most of the run.
#
# ORBALISE_32BIT_MODE (auto, native or qemu; auto by default): qemu runs every pass
# under QEMU even where 32-bit code runs natively, as a machine without it would.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/linux-i686
build_first=yes
while [ $# -gt 0 ]; do
  case $1 in
    --no-build) build_first=no; shift ;;
    --build-dir) build=$2; shift 2 ;;
    *) break ;;
  esac
done
mode=${ORBALISE_32BIT_MODE:-auto}

if [ $build_first = yes ]; then
  scripts/install-deps.sh native tests
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
    -DORBALISE_UNIT_TESTS_ONLY=ON >/dev/null
  cmake --build "$build" -j"$(nproc)"
fi
build=$(cd "$build" && pwd)
tests=$build/tests/unit_tests
ctest_args=(--test-dir "$build" --output-on-failure --no-tests=error "$@")

# QEMU's models on either side of SSSE3 and carry-less multiplication (PCLMULQDQ):
# Westmere has both, a Pentium III has not even SSE2, which also shows that nothing
# outside the SSSE3 filter and the folding CRC-32 needs more than an i686. A Core
# Duo has SSE3 but not SSSE3: only the tests of the row filters and of the writer that
# picks one run there.
with_both=Westmere
without_either=pentium3
sse3_only=coreduo
row_filter_tests='BgrxFilters.*:Formats/PngWriterBitmaps.*'

# A 32-bit x86 ELF executable or PIE (e_type 2 or 3, e_machine 3), as QEMU registers it.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

if [ "$mode" = auto ]; then
  err=$(mktemp)
  if (export LC_ALL=C; "$tests" --gtest_list_tests) >/dev/null 2>"$err"; then
    mode=native
  elif grep -q 'Exec format error' "$err"; then
    mode=qemu
  else
    cat "$err" >&2; rm -f "$err"
    echo "error: the 32-bit test program failed to start natively for another reason than its format" >&2
    exit 1
  fi
  rm -f "$err"
fi

run_native() {
  local ssse3=0 clmul=0
  grep -qw ssse3 /proc/cpuinfo && ssse3=1
  grep -qw pclmulqdq /proc/cpuinfo && clmul=1
  echo "== 32-bit unit tests: mode native (this kernel runs 32-bit programs), this processor, SSSE3=$ssse3," \
    "PCLMULQDQ=$clmul"
  ORBALISE_EXPECT_SSSE3=$ssse3 ORBALISE_EXPECT_CLMUL=$clmul ctest "${ctest_args[@]}"
}

# In a user namespace of its own, with its own mount namespace: binfmt_misc has one
# instance per user namespace (Linux 6.7 and later), so the handler registered here is
# seen by this run's processes only, and never by the machine's. Without --user, even
# as root in a private mount namespace, the mount would be the machine's own instance.
# F opens QEMU once, at registration, so that the handler needs no path to it later.
run_qemu() {  # cpu ssse3-and-pclmulqdq [gtest filter]
  local qemu
  qemu=$(command -v qemu-i386-static) || { echo "error: qemu-i386-static is missing (qemu-user-static)" >&2; return 1; }
  echo "== 32-bit unit tests: mode qemu (binfmt_misc of a private user namespace -> $qemu), QEMU_CPU=$1," \
    "SSSE3=$2, PCLMULQDQ=$2${3:+, tests $3}"
  unshare --user --map-root-user --mount --propagation private -- \
    env QEMU_CPU="$1" ORBALISE_EXPECT_SSSE3="$2" ORBALISE_EXPECT_CLMUL="$2" bash -euo pipefail -c '
      binfmt=/proc/sys/fs/binfmt_misc
      mount -t binfmt_misc binfmt_misc "$binfmt" ||
        { echo "error: no binfmt_misc of its own in a user namespace (Linux 6.7 or later needed)" >&2; exit 1; }
      printf "%s" ":orbalise-i386:M::$1:$2:$3:F" >"$binfmt/register"
      out=$(mktemp)
      trap "rm -f \"$out\"" EXIT
      status=0
      "$4" --gtest_brief=1 --gtest_filter="$5" >"$out" 2>&1 || status=$?
      cat "$out"
      [ $status -eq 0 ] || exit $status
      grep -Eq "^\[  PASSED  \] [1-9]" "$out" || { echo "error: no test of \"$5\" ran" >&2; exit 1; }
    ' bash "$magic" "$mask" "$qemu" "$tests" "${3:-*}"
}

case $mode in
  native)
    run_native
    # This processor decides which row filter and CRC-32 the native run took; the others
    # run on an emulated processor, where QEMU is there to run it.
    if command -v qemu-i386-static >/dev/null; then
      if grep -qw ssse3 /proc/cpuinfo && grep -qw pclmulqdq /proc/cpuinfo; then
        run_qemu $without_either 0
      else
        run_qemu $with_both 1
      fi
      run_qemu $sse3_only 0 "$row_filter_tests"
    else
      echo "note: qemu-i386-static is missing: the row filter and CRC-32 of processors unlike this one are not tested"
    fi
    ;;
  qemu)
    [ $# -eq 0 ] || echo "note: the ctest arguments apply to the native pass only, and there is none here"
    run_qemu $with_both 1
    run_qemu $without_either 0
    run_qemu $sse3_only 0 "$row_filter_tests"
    ;;
  *)
    echo "error: ORBALISE_32BIT_MODE must be auto, native or qemu, not '$mode'" >&2
    exit 2
    ;;
esac
