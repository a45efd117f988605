# Sourced by the scripts that run the Windows program under Wine: picks the build this
# machine can run, sets Wine's environment and offers a private display (and the
# `started` list of private-display.sh, whose end stops Wine's server too).

# The 32-bit program where this machine can run 32-bit code, else the 64-bit build of
# the same sources.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  arch=i686 loader=/usr/lib/wine/wine winearch=win32
else
  arch=x86_64 loader=/usr/lib/wine/wine64 winearch=win64
  echo "note: this machine cannot run 32-bit code; using the 64-bit build of the same sources"
fi
windows_build="$PWD/build/windows-$arch"
export WINEARCH=$winearch WINELOADER=$loader WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

source scripts/private-display.sh
stop_wine() {
  stop_started
  /usr/lib/wine/wineserver -k 2>/dev/null || true
}
trap stop_wine EXIT

build_windows() {  # targets…
  cmake -S . -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="cmake/$arch-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$windows_build" --target "$@" -j"$(nproc)"
}

use_prefix() {  # name
  export WINEPREFIX="$PWD/build/wineprefix-$1-$winearch"
  [ -d "$WINEPREFIX" ] || { "$loader" wineboot --init >/dev/null 2>&1; /usr/lib/wine/wineserver -w; }
  # No window manager on a virtual display: let Wine draw the window frames itself.
  "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}
