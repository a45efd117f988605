# Builds the portable code and its unit tests as 32-bit x86 Linux code (g++ -m32 from
# Debian's g++-multilib, libraries from the :i386 packages), so that the code the
# 32-bit Windows program is made of is also tested with 32-bit pointers and size_t.
# Used with -DORBALISE_UNIT_TESTS_ONLY=ON; scripts/test-32bit.sh builds and runs it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)

# zlib, libpng and GoogleTest from Debian's multiarch directory for i386: the 64-bit
# copies sit beside them under the same prefix, /usr, so there is no separate root to
# search; naming the architecture makes CMake look in lib/i386-linux-gnu (and its
# cmake/ for GTest's package files) and never in lib/x86_64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# The test program may not run on the build machine (a kernel without 32-bit support):
# list its tests when ctest runs them, natively or under QEMU, never while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
