#!/usr/bin/env bash
# Installs, with apt-get, whatever is not there yet of the package groups named, and of
# the packages named after --also (the benchmarks' own tools, which nothing else needs).
# Debian 12; run as root (or with sudo available).
#
#   scripts/install-deps.sh GROUP… [--also PACKAGE…]
#
#   native    build, start and package the native program (scripts/run.sh)
#   windows   cross-build the Windows program and run it under Wine, with the i386
#             architecture that 32-bit Wine needs (scripts/run.sh --windows)
#   release   what the release files need beyond native: the 32-bit Windows program's
#             cross-compilers alone (scripts/release.sh)
#   tests     what the tests need beyond both: GoogleTest, libpng, the 32-bit builds,
#             the private display servers and the tools that drive and read them
set -euo pipefail

native=(
  cmake make g++ python3 pkg-config dpkg-dev zlib1g-dev
  libgtk-3-dev libx11-dev libxext-dev libxdamage-dev libxfixes-dev libcanberra-dev libwayland-dev
  wayland-protocols
  libpipewire-0.3-dev libpipewire-0.3-modules  # the ScreenCast portal's stream
  xvfb xdotool imagemagick  # a private display and its screenshot, where there is none
)
windows=(
  cmake make python3
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 libz-mingw-w64-dev
  wine wine64 wine32:i386
  libxrandr2 libxrandr2:i386  # Wine reads the X server's monitors through RandR (only recommended)
  xvfb xdotool imagemagick
)
release=(
  git g++-mingw-w64-i686-posix binutils-mingw-w64-i686 libz-mingw-w64-dev
)
tests=(
  libgtest-dev libpng-dev
  g++-multilib libgtest-dev:i386 libpng-dev:i386 zlib1g-dev:i386 qemu-user-static
  libx11-6 desktop-file-utils
  dbus-daemon at-spi2-core python3-pyatspi python3-xlib xcompmgr
  xserver-xorg-core xserver-xorg-video-dummy openbox python3-gi gir1.2-gtk-3.0 util-linux libfuse3-dev
  weston xwayland x11-xserver-utils
  sway swaybg wtype mutter  # the Wayland desktops of the tests
  pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-gnome  # GNOME's screen sharing
  ffmpeg mpv  # a lecture's slides encoded as a video and played
  qpdf poppler-utils mupdf-tools  # readers of the PDF of the snapshots
)

packages=()
needs_i386=no
while [ $# -gt 0 ]; do
  case $1 in
    native) packages+=("${native[@]}") ;;
    windows) packages+=("${windows[@]}"); needs_i386=yes ;;
    release) packages+=("${release[@]}") ;;
    tests) packages+=("${tests[@]}"); needs_i386=yes ;;
    --also) shift; packages+=("$@"); break ;;
    *) echo "install-deps.sh: unknown group '$1' (native, windows, release, tests)" >&2; exit 2 ;;
  esac
  shift
done

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if [ $needs_i386 = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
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
