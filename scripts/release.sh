#!/usr/bin/env bash
# Makes the release files of the commit checked out, into dist/:
#   Orbalise.exe                   the 32-bit Windows program
#   orbalise_VERSION_amd64.deb     the native program's Debian package
#   orbalise-VERSION.tar.gz        the sources at that commit
#   SHA256SUMS                     the SHA-256 of the three
# The same commit gives the same bytes on any Debian 12 machine with the same packages:
# the programs are built from that source archive in a temporary folder outside the
# clone, with SOURCE_DATE_EPOCH the commit's time; the build (CMakeLists.txt) leaves
# neither its folders' paths nor a time in what it makes. Changes not committed are in
# none of the files.
#
#   scripts/release.sh                 the files, in dist/ (which they replace)
#   scripts/release.sh --verify        the files twice, in two folders one after the other,
#                                      the second with another TMPDIR, umask, time zone
#                                      and locale; says which file differs and where, and
#                                      leaves the first in dist/
#   scripts/release.sh --from-build BUILD --dist DIR
#                                      for the tests: the files into DIR from the programs
#                                      built already in BUILD (the native one) and
#                                      BUILD/windows-i686, as the test build has them
set -euo pipefail

verify=no
dist=
from_build=
while [ $# -gt 0 ]; do
  case $1 in
    --verify) verify=yes; shift ;;
    --dist) dist=$(realpath -m "$2"); shift 2 ;;
    --from-build) from_build=$(realpath "$2"); shift 2 ;;
    *) echo "release.sh: unknown argument '$1' (--verify, --dist DIR, --from-build BUILD)" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
clone=$PWD
dist=${dist:-$clone/dist}
if [ $verify = yes ] && [ -n "$from_build" ]; then
  echo "release.sh: --verify builds the programs itself; it takes no --from-build" >&2
  exit 2
fi

commit=$(git rev-parse --verify 'HEAD^{commit}' 2>/dev/null) ||
  { echo "release.sh: a release is made from a commit, and $clone is no git clone" >&2; exit 1; }
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
# The one version is the CMake project's.
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(Orbalise VERSION \([0-9.]*\) .*/\1/p')
[ -n "$version" ] || { echo "release.sh: no project(Orbalise VERSION …) in CMakeLists.txt" >&2; exit 1; }
exe=Orbalise.exe
deb=orbalise_${version}_amd64.deb
sources=orbalise-$version.tar.gz

# Only the sources and Debian's tools decide what is built: no compiler, flag or
# generator of the caller's environment.
unset CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CMAKE_GENERATOR CMAKE_TOOLCHAIN_FILE CMAKE_PREFIX_PATH PKG_CONFIG_PATH

if [ -z "$from_build" ]; then
  scripts/install-deps.sh native release
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "note: the changes not committed are in none of the release files, made from $commit"
  fi
fi

# Temporary folders, removed when the script ends.
made=()
remove_made() { for folder in "${made[@]}"; do rm -rf "$folder"; done; }
trap remove_made EXIT
new_folder() {  # variable
  local folder
  folder=$(mktemp -d "${TMPDIR:-/tmp}/orbalise-release.XXXXXXXX")
  made+=("$folder")
  printf -v "$1" %s "$folder"
}

# The sources at the commit as they are in git, whatever the caller's git settings
# (line ends, attributes, the archive's umask); gzip without the name or a time.
write_source_archive() {  # file
  git -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null -c tar.umask=0022 \
    archive --format=tar --prefix="orbalise-$version/" "$commit" | gzip -9 -n >"$1"
}

# Both programs from the source archive, in WORK/build (the native one) and
# WORK/build/windows-i686, where the tests' build has them too.
build_programs() {  # archive work
  local source=$2/orbalise-$version build=$2/build
  tar -xzf "$1" -C "$2"
  cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)"
  cmake -S "$source" -B "$build/windows-i686" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/windows-i686" --target Orbalise -j"$(nproc)"
}

make_release() {  # output folder
  local out=$1 work build
  # The folders that installing makes on the way, and CPack's own, take their rights
  # from the umask, and the package keeps them: the caller's must not decide them (as
  # dpkg-buildpackage sets its own too).
  umask 022
  new_folder work
  mkdir -p "$out"
  write_source_archive "$out/$sources"
  if [ -n "$from_build" ]; then
    build=$from_build
  else
    build_programs "$out/$sources" "$work"
    build=$work/build
  fi
  cp "$build/windows-i686/Orbalise.exe" "$out/$exe"
  # CPack's Debian packages have sorted members owned by root, with the times of
  # SOURCE_DATE_EPOCH.
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
  cp "$work/package/$deb" "$out/$deb"
  (cd "$out" && sha256sum "$exe" "$sources" "$deb" >SHA256SUMS)
}

# dist/ is replaced only once the new files are all made.
put_in_place() {  # made folder
  rm -rf "$dist"
  mkdir -p "$(dirname "$dist")"
  mv "$1" "$dist"
}

# Where two files differ: diffoscope looks inside archives and programs, where it is
# installed; else the first differing bytes.
show_difference() {  # file file
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$1" "$2" | head -n 200 || true
  elif [ "${1##*/}" = SHA256SUMS ]; then
    diff "$1" "$2" || true
  else
    cmp "$1" "$2" || true
    echo "  the first bytes that differ (offset from 1, then the byte of each in octal):"
    cmp -l "$1" "$2" | head -n 20 || true
    echo "  (diffoscope, where it is installed, shows where inside the file)"
  fi
}

new_folder first
echo "== Release files of $commit (Orbalise $version, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
make_release "$first/dist"

if [ $verify = yes ]; then
  # Another folder (of another length), another TMPDIR, a umask that closes files to
  # others, a time zone far from UTC and another locale; and a later time.
  new_folder second
  second=$second/a-second-folder
  mkdir -p "$second/tmp"
  echo "== The same files once more, in $second"
  (
    umask 077
    export TMPDIR=$second/tmp TZ=XYZ-14 LC_ALL=C
    make_release "$second/dist"
  )
  status=0
  echo "== Comparing the files of both builds"
  for file in "$exe" "$sources" "$deb" SHA256SUMS; do
    if cmp -s "$first/dist/$file" "$second/dist/$file"; then
      echo "identical: $file"
    else
      echo "DIFFERS: $file"
      show_difference "$first/dist/$file" "$second/dist/$file"
      status=1
    fi
  done
  put_in_place "$first/dist"
  if [ $status -ne 0 ]; then
    mv "$second/dist" "$dist/second-build"
    echo "the builds differ: the first one's files are in $dist, the second one's in $dist/second-build" >&2
    exit 1
  fi
  echo "both builds made the same files, in $dist:"
else
  put_in_place "$first/dist"
  echo "release files in $dist:"
fi
sed 's/^/  /' "$dist/SHA256SUMS"
