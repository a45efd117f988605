# Cross-compiles the 64-bit build of the Windows program (used where 32-bit code cannot
# run) with Debian's mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-posix.cmake)
