#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-in (build-win/Parlotta_artefacts/Release/VST3/Parlotta.vst3), the Windows
# parlotta-host.exe, the host-level tests and the signal-path tests with Debian's MinGW-w64, installing what
# it needs first.
# The target's third-party libraries are built once per source version and kept under ~/.cache.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-win"
lock=/tmp/parlotta-build.lock

packages=(
  cmake dpkg-dev python3 patch juce-modules-source googletest
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  libz-mingw-w64-dev wine64 libcli11-dev
)
# libpng and libjpeg-turbo have no MinGW packages: their Debian sources are built for the target.
sourceList=/etc/apt/sources.list.d/parlotta-deb-src.sources

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sourceListAdded=false
if [ ! -f "$sourceList" ]; then
  # The same archives as the binary packages, as source entries.
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$sourceList" >/dev/null
  sourceListAdded=true
fi
if [ ${#missing[@]} -ne 0 ] || $sourceListAdded; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

newestSourceVersion() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ { print $2 }' | sort -rV | head -1
}

# The prefix is keyed by the newest source versions that apt lists, googletest's version, the compiler and the
# recipe, so a change to any of them builds a new one.
recipeHash="$(cat "$root/tools/windows/deps.sh" "$root/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-12)"
depsKey="png-$(newestSourceVersion libpng1.6)_jpeg-$(newestSourceVersion libjpeg-turbo)"
depsKey+="_gtest-$(dpkg-query -W -f='${Version}' googletest)_gcc-$(x86_64-w64-mingw32-gcc-posix -dumpversion)_$recipeHash"
depsPrefix="${XDG_CACHE_HOME:-$HOME/.cache}/parlotta/mingw-w64-deps/${depsKey//[:+~]/-}"
if [ ! -d "$depsPrefix" ]; then
  echo "Building the Windows libraries in $depsPrefix"
  flock "$lock" "$root/tools/windows/deps.sh" "$depsPrefix"
fi

# Libraries found in an older prefix would stay in the cache.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "PARLOTTA_WIN_DEPS:PATH=$depsPrefix" "$build/CMakeCache.txt"; then
  rm "$build/CMakeCache.txt"
fi
juceDir="$(echo /usr/lib/x86_64-linux-gnu/cmake/JUCE-*)"
# Test discovery and ctest run the Windows test programs under Wine.
cmake -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DJUCE_DIR="$juceDir" \
  -DPARLOTTA_WIN_DEPS="$depsPrefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/windows/wine.sh" \
  -DPARLOTTA_BUILD_BENCHMARKS=OFF >/dev/null

# The processor tests are left out: they replace the allocator through glibc's hooks.
flock "$lock" cmake --build "$build" --target Parlotta_VST3 parlotta-host parlotta_host_tests parlotta_dsp_tests -j2 "$@"
