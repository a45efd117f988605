#!/usr/bin/env bash
# scripts/private-display.sh: with an Xvfb that fails at once, start_private_display
# fails at once too, instead of waiting for a display number that will never come (the
# test's time limit, below the script's own 30 seconds, tells the two apart); with the
# real Xvfb it gives a display of the size asked for, stopped again by process id.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -r "$fake"' EXIT
printf '#!/bin/sh\necho "Fatal server error: no screens found" >&2\nexit 1\n' >"$fake/Xvfb"
chmod +x "$fake/Xvfb"

if (PATH="$fake:$PATH"; source "$root/scripts/private-display.sh"; start_private_display 320x200) 2>"$fake/errors"; then
  echo "FAIL: a display from an Xvfb that failed"
  exit 1
fi
grep -q "Xvfb did not start" "$fake/errors" || { echo "FAIL: no message"; cat "$fake/errors"; exit 1; }
echo "a failed Xvfb: said so and gave up"

size=$(source "$root/scripts/private-display.sh"; start_private_display 320x200; xdotool getdisplaygeometry)
[ "$size" = "320 200" ] || { echo "FAIL: the private display is '$size'"; exit 1; }
echo "the real Xvfb: a display of 320 x 200"
