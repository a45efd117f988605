#!/usr/bin/env bash
# Builds Orbalise.exe and starts it under Wine: on your display when there is one,
# else on a private virtual display, where a screenshot of the window is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/wine-env.sh
build_windows Orbalise

private=no
if [ -z "${DISPLAY:-}" ]; then
  start_private_display 1280x1024
  private=yes
  echo "no display: using a private virtual display $DISPLAY"
fi
use_prefix run

"$loader" "$windows_build/Orbalise.exe" >/dev/null 2>&1 &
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
