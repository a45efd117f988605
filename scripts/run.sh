#!/usr/bin/env bash
# Builds and starts the program: the native Linux one by default, the Windows one under
# Wine with --windows. On your display when there is one, else on a private virtual
# display, where a screenshot of the window is saved and its path printed. Installs
# only what the program it starts needs: the native one without the tests' packages,
# the Windows one without GTK's.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --windows ]; then
  scripts/install-deps.sh windows
  source scripts/wine-env.sh
  build_windows Orbalise
  run_program() { use_prefix run; "$loader" "$windows_build/Orbalise.exe"; }
else
  scripts/install-deps.sh native
  cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build build/native --target orbalise -j"$(nproc)"
  source scripts/private-display.sh
  run_program() { build/native/orbalise; }
fi

private=no
if [ -z "${DISPLAY:-}" ]; then
  start_private_display 1280x1024
  private=yes
  echo "no display: using a private virtual display $DISPLAY"
fi

run_program >/dev/null 2>&1 &
program=$!
started+=("$program")

if [ "$private" = yes ]; then
  shot="$PWD/build/orbalise-window.png"
  xdotool search --sync --onlyvisible --name '^Orbalise$' >/dev/null
  sleep 1
  import -window root "$shot"
  echo "screenshot of the window: $shot"
else
  wait "$program"
fi
