#!/usr/bin/env bash
# Builds the static Windows x64 libraries that Debian's JUCE takes from the system instead of its own copies
# (libpng, libjpeg-turbo; zlib comes from libz-mingw-w64-dev) and googletest, from Debian's sources, into PREFIX.
# The sources of libpng and libjpeg-turbo come from apt's deb-src entries, which tools/windows/build.sh adds.
# Usage: tools/windows/deps.sh PREFIX   (tools/windows/build.sh calls it when PREFIX is missing)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prefix="$1"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="$(nproc)"

work="$(mktemp -d)"
trap 'rm -rf "$work" "$prefix.partial"' EXIT
staging="$prefix.partial"
rm -rf "$staging"
mkdir -p "$staging"

# Fetches the newest source version of a package that the mirror serves (a listed version may be gone).
fetchSource() {
  local package="$1" version
  for version in $(apt-cache showsrc --only-source "$package" | awk '/^Version:/ { print $2 }' | sort -rV); do
    if (cd "$work" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then
      echo "$package $version" >>"$staging/versions.txt"
      return
    fi
  done
  echo "Could not fetch the source package $package" >&2
  exit 1
}

buildWithCMake() {
  local source="$1"
  shift
  cmake -S "$source" -B "$source/build-win" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$staging" -DPARLOTTA_WIN_DEPS="$staging" "$@" >"$work/configure.log" 2>&1 \
    || { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$source/build-win" -j"$jobs" >"$work/build.log" 2>&1 || { tail -50 "$work/build.log" >&2; exit 1; }
  cmake --install "$source/build-win" >/dev/null
}

fetchSource libpng1.6
buildWithCMake "$(echo "$work"/libpng1.6-*/)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

fetchSource libjpeg-turbo
jpegSource="$(echo "$work"/libjpeg-turbo-*/)"
buildWithCMake "$jpegSource" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# The framework's JPEG loader includes the library's internal header, which the library does not install.
cp "$jpegSource/jpegint.h" "$staging/include/"
# The framework includes the library inside a namespace and needs "boolean" declared there, but the header
# skips its typedef once <windows.h> has declared the same type globally; repeating the typedef is harmless.
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$staging/include/jconfig.h"
if grep -q __RPCNDR_H__ "$staging/include/jconfig.h"; then
  echo "jconfig.h no longer has the expected form; the boolean typedef is still guarded" >&2
  exit 1
fi

# googletest from the sources that Debian's googletest package installs, for the Windows test programs.
echo "googletest $(dpkg-query -W -f='${Version}' googletest)" >>"$staging/versions.txt"
cp -r /usr/src/googletest "$work/googletest"
buildWithCMake "$work/googletest"

mv "$staging" "$prefix"
