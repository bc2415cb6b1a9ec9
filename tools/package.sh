#!/usr/bin/env bash
# Packages the built plug-in for musicians, into dist/ (after tools/build.sh and tools/windows/build.sh):
#   Parlotta-<version>-windows-x64-setup.exe  the Windows installer (NSIS)
#   Parlotta-<version>-windows-x64.zip        the Windows bundle, to install by hand
#   parlotta_<version>_amd64.deb              the Debian/Ubuntu package (/usr/lib/vst3/Parlotta.vst3)
#   SHA256SUMS
# The version is the CMake project version both builds were configured with. Installs what it needs from
# Debian's packages (needs root or sudo). tools/packaging/check.sh checks the results.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
linuxBuild="${PARLOTTA_BUILD_DIR:-$root/build}"
windowsBuild="$root/build-win"
dist="${PARLOTTA_DIST_DIR:-$root/dist}"
packaging="$root/tools/packaging"

"$packaging/need-packages.sh" nsis zip dpkg-dev gzip binutils binutils-mingw-w64-x86-64

linuxBundle="$linuxBuild/Parlotta_artefacts/Release/VST3/Parlotta.vst3"
windowsBundle="$windowsBuild/Parlotta_artefacts/Release/VST3/Parlotta.vst3"
for file in "$linuxBundle/Contents/x86_64-linux/Parlotta.so" "$windowsBundle/Contents/x86_64-win/Parlotta.vst3" \
  "$linuxBundle/Contents/Resources/documentation/index.html" \
  "$windowsBundle/Contents/Resources/documentation/index.html"; do
  [ -f "$file" ] || { echo "package.sh: missing $file; run tools/build.sh and tools/windows/build.sh first" >&2; exit 1; }
done

projectVersion() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }
version="$(projectVersion "$linuxBuild")"
if [ -z "$version" ] || [ "$version" != "$(projectVersion "$windowsBuild")" ]; then
  echo "package.sh: the Linux build is version '$version', the Windows build '$(projectVersion "$windowsBuild")'" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$dist"
mkdir -p "$dist"
# Files in the archives carry the time of the last commit, so packaging the same commit gives the same bytes
# where the tools allow it.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}"
export TZ=UTC

# stageBundle BUNDLE FOLDER MODULE STRIP...: a copy of a bundle in FOLDER with its module (a path inside the
# bundle) stripped of symbols by the STRIP command, plain permissions and the commit's time stamps.
stageBundle() {
  mkdir -p "$2"
  cp -R "$1" "$2/Parlotta.vst3"
  # Hosts need only the module's dynamic symbols and exports, so it ships without the rest (about 40 % of
  # the Windows module). Stripping writes beside the module, so the time stamps are set after it.
  "${@:4}" "$2/Parlotta.vst3/$3"
  find "$2/Parlotta.vst3" -type d -exec chmod 755 {} +
  find "$2/Parlotta.vst3" -type f -exec chmod 644 {} +
  find "$2/Parlotta.vst3" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# --- Windows: the zip and the installer -------------------------------------------------------------------
stageBundle "$windowsBundle" "$work/windows" Contents/x86_64-win/Parlotta.vst3 x86_64-w64-mingw32-strip --strip-unneeded
zipFile="$dist/Parlotta-$version-windows-x64.zip"
(cd "$work/windows" && find Parlotta.vst3 | LC_ALL=C sort | zip -q -X -9 "$zipFile" -@)

setupFile="$dist/Parlotta-$version-windows-x64-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DBUNDLE="$work/windows/Parlotta.vst3" -DLICENSE="$root/LICENSE" \
  -DOUTFILE="$setupFile" \
  "$packaging/windows/parlotta.nsi"

# --- Debian package ----------------------------------------------------------------------------------------
deb="$work/deb"
stageBundle "$linuxBundle" "$deb/usr/lib/vst3" Contents/x86_64-linux/Parlotta.so \
  strip --strip-unneeded --remove-section=.comment --remove-section=.note
module="$deb/usr/lib/vst3/Parlotta.vst3/Contents/x86_64-linux/Parlotta.so"

docs="$deb/usr/share/doc/parlotta"
mkdir -p "$docs"
sed "s/@YEAR@/$(date -d "@$SOURCE_DATE_EPOCH" +%Y)/" "$packaging/debian/copyright.in" >"$docs/copyright"
sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$(date -R -d "@$SOURCE_DATE_EPOCH")/" \
  "$packaging/debian/changelog.in" | gzip -9n >"$docs/changelog.gz"
chmod 644 "$docs"/*
chmod 755 "$deb/usr" "$deb/usr/lib" "$deb/usr/lib/vst3" "$deb/usr/share" "$deb/usr/share/doc" "$docs"

# The libraries the module links, as dpkg-shlibdeps finds their packages, and those the framework opens
# itself when the editor shows (X11 and its extensions; the screen-saver one is optional, so recommended).
mkdir -p "$work/shlibdeps/debian"
printf 'Source: parlotta\n\nPackage: parlotta\nArchitecture: amd64\n' >"$work/shlibdeps/debian/control"
linked="$(cd "$work/shlibdeps" && dpkg-shlibdeps -O -e"$module" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
[ -n "$linked" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
depends="$linked, libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1"

mkdir -p "$deb/DEBIAN"
installedSize="$(du -sk --apparent-size "$deb/usr" | cut -f1)"
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$installedSize/" -e "s/@DEPENDS@/$depends/" \
  "$packaging/debian/control.in" >"$deb/DEBIAN/control"
(cd "$deb" && find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums)
chmod 644 "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"
debFile="$dist/parlotta_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$deb" "$debFile" >/dev/null

# --- Checksums ---------------------------------------------------------------------------------------------
(cd "$dist" && sha256sum -- *.exe *.zip *.deb >SHA256SUMS)

echo "Packaged Parlotta $version in $dist:"
(cd "$dist" && ls -l -- * | awk '{ printf "  %10d  %s\n", $5, $9 }')
