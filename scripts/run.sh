#!/usr/bin/env bash
# Builds Orbalise.exe and starts it under Wine: on your display when there is one,
# else on a private virtual display, where a screenshot of the window is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# The 32-bit program where this machine can run 32-bit code, else the 64-bit build of
# the same sources.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  arch=i686 loader=/usr/lib/wine/wine winearch=win32
else
  arch=x86_64 loader=/usr/lib/wine/wine64 winearch=win64
  echo "note: this machine cannot run 32-bit code; starting the 64-bit build"
fi
cmake -S . -B "build/windows-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/$arch-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "build/windows-$arch" --target Orbalise -j"$(nproc)"
exe="$PWD/build/windows-$arch/Orbalise.exe"

export WINEPREFIX="$PWD/build/wineprefix-run-$winearch" WINEARCH=$winearch WINELOADER=$loader
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  /usr/lib/wine/wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  read -r -u "$fd" number
  export DISPLAY=":$number"
  echo "no display: using a private virtual display $DISPLAY"
fi

[ -d "$WINEPREFIX" ] || { "$loader" wineboot --init >/dev/null 2>&1; /usr/lib/wine/wineserver -w; }
# No window manager on a virtual display: let Wine draw the window frames itself.
"$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

"$loader" "$exe" >/dev/null 2>&1 &
program=$!
started+=("$program")

if [ ${#started[@]} -gt 1 ]; then
  shot="$PWD/build/orbalise-window.png"
  xdotool search --sync --onlyvisible --name '^Orbalise$' >/dev/null
  sleep 1
  import -window root "$shot"
  echo "screenshot of the window: $shot"
else
  wait "$program"
fi
