#!/usr/bin/env bash
# Installs, with apt-get, whatever is not there yet of what the build, the native GTK
# program, the Windows program under Wine and the tests need, and of the packages named
# as arguments (the benchmarks' own tools, which nothing else needs). Debian 12; run as
# root (or with sudo available).
#
#   scripts/install-deps.sh [PACKAGE…]
set -euo pipefail

packages=(
  cmake make g++ python3
  libgtest-dev libpng-dev zlib1g-dev
  g++-multilib libgtest-dev:i386 libpng-dev:i386 zlib1g-dev:i386 qemu-user-static
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 libz-mingw-w64-dev
  wine wine64 wine32:i386
  libxrandr2 libxrandr2:i386  # Wine reads the X server's monitors through RandR (only recommended)
  xvfb xdotool libx11-6 imagemagick
  pkg-config libgtk-3-dev libx11-dev libxext-dev libcanberra-dev desktop-file-utils
  dbus-daemon at-spi2-core python3-pyatspi python3-xlib xcompmgr
  xserver-xorg-core xserver-xorg-video-dummy openbox python3-gi gir1.2-gtk-3.0 util-linux
  libwayland-dev wayland-protocols sway swaybg wtype mutter
  "$@"
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  updated=no
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
elif [ "${updated:-}" = no ]; then
  as_root apt-get update -qq
fi
