#!/usr/bin/env bash
# Checks what tools/package.sh wrote to dist/, as a musician's machine would use it:
# - SHA256SUMS matches the three artefacts;
# - the manual is in every bundle (the builds', the zip's, the package's, the installed one) with its pictures;
# - the zip holds the Windows bundle as built, but for the module's symbols, which packaging strips;
# - the Debian package: lintian finds no error, dpkg -i installs it, the host tool loads and renders the
#   installed bundle as the build's, dpkg -r removes every file it installed (needs root or sudo);
# - the Windows installer, in a fresh Wine prefix: /S installs the zip's bundle into the 64-bit Common
#   Files VST3 folder with an uninstall entry, the Windows host tool renders the installed module bit for bit
#   as the Linux build, installing again (and over an older version) works, a newer installed version is not
#   replaced silently, and the uninstaller removes the bundle and the entry but not the user's presets.
# Every check runs; prints PASS or FAIL for each and fails when any failed.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
linuxBuild="${PARLOTTA_BUILD_DIR:-$root/build}"
windowsBuild="$root/build-win"
dist="${PARLOTTA_DIST_DIR:-$root/dist}"
packaging="$root/tools/packaging"

"$packaging/need-packages.sh" lintian unzip wine64 dpkg-dev

linuxBundle="$linuxBuild/Parlotta_artefacts/Release/VST3/Parlotta.vst3"
windowsBundle="$windowsBuild/Parlotta_artefacts/Release/VST3/Parlotta.vst3"
linuxHost="$linuxBuild/tools/host/parlotta-host"
windowsHost="$windowsBuild/tools/host/parlotta-host.exe"
compareWav="$root/tools/windows/compare-wav.py"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linuxBuild/CMakeCache.txt")"
setup="$dist/Parlotta-$version-windows-x64-setup.exe"
zipFile="$dist/Parlotta-$version-windows-x64.zip"
deb="$dist/parlotta_${version}_amd64.deb"

for file in "$linuxBundle" "$windowsBundle" "$linuxHost" "$windowsHost" "$setup" "$zipFile" "$deb" "$dist/SHA256SUMS"; do
  [ -e "$file" ] || { echo "missing $file: run the builds and tools/package.sh first" >&2; exit 1; }
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

work="$(mktemp -d)"
export WINEPREFIX="$work/wineprefix" WINEARCH=win64 WINEDEBUG=-all
wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
cleanUp() {
  [ -d "$WINEPREFIX" ] && "$wineserver" -k 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT

passed=0
failed=0
# check NAME COMMAND...: runs one check, prints its verdict and, when it failed, what it printed.
check() {
  local name="$1"
  shift
  if "$@" >"$work/check.log" 2>&1; then
    echo "PASS $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name"
    sed 's/^/     | /' "$work/check.log"
    failed=$((failed + 1))
  fi
}

# The same render through two hosts and bundles must give the same bits. Every parameter but the power
# switch is away from its default, with values that are not round binary fractions.
renderArguments=(--signal noise --seconds 0.5 --tail 1.5 --rate 44100 --block 441 --set input=6 --set predelay=17.7
  --set decay=6.3 --set tone=81.3 --set spread=40.5 --set mix=70 --set output=-3.25 --set cut80=-10
  --set character=Off --set vu=On)
linuxReference="$work/linux-reference.wav"
"$linuxHost" render "$linuxBundle" "${renderArguments[@]}" --out "$linuxReference" >/dev/null

# --- Checksums and the manual -------------------------------------------------------------------------------
checksumsMatch() {
  (cd "$dist" && sha256sum --strict -c SHA256SUMS) || return 1
  # Exactly the three artefacts, each once.
  diff <(awk '{ print $2 }' "$dist/SHA256SUMS" | sed 's/^\*//' | sort) \
    <(cd "$dist" && ls -- *.exe *.zip *.deb | sort)
}
check "SHA256SUMS matches the installer, the zip and the package" checksumsMatch
check "the Linux build's bundle carries the manual and its pictures" "$packaging/check-manual.py" "$linuxBundle" "$version"
check "the Windows build's bundle carries the manual and its pictures" "$packaging/check-manual.py" "$windowsBundle" "$version"

# --- The zip ------------------------------------------------------------------------------------------------
# The packages carry the modules stripped of their symbols; every other file is as built.
sameBundleButModule() {
  local built="$1" shipped="$2" module="$3"
  diff <(cd "$built" && find . | LC_ALL=C sort) <(cd "$shipped" && find . | LC_ALL=C sort) || return 1
  (cd "$built" && find . -type f ! -path "./$module" -exec cmp {} "$shipped/{}" \;) | grep . && return 1
  return 0
}

shippedBundle="$work/zip/Parlotta.vst3"
zipHoldsTheBundle() {
  mkdir -p "$work/zip"
  unzip -q "$zipFile" -d "$work/zip" || return 1
  [ "$(ls "$work/zip")" == "Parlotta.vst3" ] || { echo "the zip holds more than Parlotta.vst3"; return 1; }
  sameBundleButModule "$windowsBundle" "$shippedBundle" Contents/x86_64-win/Parlotta.vst3 &&
    "$packaging/check-manual.py" "$shippedBundle" "$version"
}
check "the zip holds the Windows bundle as built, manual included" zipHoldsTheBundle

# --- The Debian package -------------------------------------------------------------------------------------
lintianFindsNoError() {
  lintian --fail-on error "$deb"
}

debianPackageInstalls() {
  if dpkg-query -W -f='${Status}' parlotta 2>/dev/null | grep -q "install ok installed"; then
    echo "parlotta is installed already; remove it first (dpkg -r parlotta)"
    return 1
  fi
  $sudo dpkg -i "$deb" || return 1
  dpkg-query -L parlotta >"$work/deb-paths.txt" || return 1
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/deb-files.txt"
  local file status=0
  while read -r file; do
    [ -f "$file" ] || { echo "not installed: $file"; status=1; }
  done <"$work/deb-files.txt"
  sameBundleButModule "$linuxBundle" /usr/lib/vst3/Parlotta.vst3 Contents/x86_64-linux/Parlotta.so || status=1
  echo "$(wc -l <"$work/deb-files.txt") files installed"
  return $status
}

installedPackageLoads() {
  local bundle=/usr/lib/vst3/Parlotta.vst3 info
  info="$("$linuxHost" info "$bundle")" || { echo "$info"; return 1; }
  echo "$info"
  grep -qE "^Version: +$version$" <<<"$info" || { echo "info does not show version $version"; return 1; }
  "$linuxHost" render "$bundle" "${renderArguments[@]}" --out "$work/deb.wav" >/dev/null &&
    "$compareWav" "$linuxReference" "$work/deb.wav" 0 && "$packaging/check-manual.py" "$bundle" "$version"
}

debianPackageRemoves() {
  $sudo dpkg -r parlotta || return 1
  local file status=0
  while read -r file; do
    [ ! -e "$file" ] || { echo "left behind: $file"; status=1; }
  done <"$work/deb-files.txt"
  [ ! -e /usr/lib/vst3/Parlotta.vst3 ] || { echo "left behind: /usr/lib/vst3/Parlotta.vst3"; status=1; }
  return $status
}

check "lintian finds no error in the package" lintianFindsNoError
check "dpkg -i installs every file of the package" debianPackageInstalls
check "the host tool loads /usr/lib/vst3/Parlotta.vst3 and renders it as the build's bundle" installedPackageLoads
check "dpkg -r removes every file the package installed" debianPackageRemoves

# --- The Windows installer, in a fresh Wine prefix ----------------------------------------------------------
uninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane Parlotta'
# Runs a Windows program and prints its output with Unix line ends. The program writes to a file, never to a
# pipe: Wine's background services inherit its output and would hold a pipe open as long as they live.
runWine() {
  "$wine" "$@" </dev/null >"$work/wine.out" 2>>"$work/wine.err"
  local status=$?
  tr -d '\r' <"$work/wine.out"
  return $status
}
# Runs a program and waits for every process it started (an uninstaller copies itself and runs the copy).
runWineAndWait() {
  runWine "$@"
  local status=$?
  timeout 120 "$wineserver" -w
  return $status
}
windowsPath() { runWine winepath -u "$1"; }
registryEntry() { runWine reg query "$uninstallKey" /reg:64; }

installedBundle=""
userPresets=""
presetSum=""

freshPrefixInstalls() {
  timeout 300 "$wine" wineboot --init </dev/null >/dev/null 2>&1
  timeout 120 "$wineserver" -w
  installedBundle="$(windowsPath 'C:\Program Files\Common Files\VST3\Parlotta.vst3')"
  echo "installing into $installedBundle"
  [ ! -e "$installedBundle" ] || { echo "the fresh prefix has a bundle already"; return 1; }
  runWineAndWait "$setup" /S || { echo "the installer failed"; return 1; }
  diff -r "$shippedBundle" "$installedBundle" && "$packaging/check-manual.py" "$installedBundle" "$version"
}

registryEntryDescribesParlotta() {
  local entry status=0
  entry="$(registryEntry)" || { echo "no uninstall entry"; return 1; }
  echo "$entry"
  for value in "DisplayName +REG_SZ +Parlotta$" "Publisher +REG_SZ +Quorvane$" "DisplayVersion +REG_SZ +$version$" \
    "EstimatedSize +REG_DWORD +0x[0-9a-f]+$" "DisplayIcon +REG_SZ +.+\.ico$" \
    'UninstallString +REG_SZ +"C:\\Program Files\\Quorvane\\Parlotta\\Uninstall Parlotta\.exe"$'; do
    grep -qE "^ +$value" <<<"$entry" || { echo "the entry lacks a value matching $value"; status=1; }
  done
  local icon
  icon="$(windowsPath "$(sed -n 's/^ *DisplayIcon *REG_SZ *//p' <<<"$entry")")"
  [ -f "$icon" ] || { echo "the icon $icon is missing"; status=1; }
  # The estimate is the installed size in KiB, within a tenth of the bundle's.
  local estimate bundleKib
  estimate=$(($(sed -n 's/^ *EstimatedSize *REG_DWORD *//p' <<<"$entry")))
  bundleKib="$(du -sk --apparent-size "$installedBundle" | cut -f1)"
  echo "EstimatedSize $estimate KiB, bundle $bundleKib KiB"
  [ "$estimate" -ge "$bundleKib" ] && [ "$estimate" -le $((bundleKib * 11 / 10 + 64)) ] || status=1
  return $status
}

installedModuleRendersAsLinux() {
  local info
  info="$(runWine "$windowsHost" info 'C:\Program Files\Common Files\VST3\Parlotta.vst3')" ||
    { echo "$info"; return 1; }
  grep -qE "^Version: +$version$" <<<"$info" || { echo "$info"; echo "info does not show version $version"; return 1; }
  runWine "$windowsHost" render 'C:\Program Files\Common Files\VST3\Parlotta.vst3' "${renderArguments[@]}" \
    --out "$(runWine winepath -w "$work/windows.wav")" >/dev/null || return 1
  "$compareWav" "$linuxReference" "$work/windows.wav" 0
}

installingAgainWorks() {
  # A user's presets, which no installer or uninstaller run may touch.
  local appData
  appData="$(runWine cmd /c echo %APPDATA%)"
  userPresets="$(windowsPath "$appData")/Quorvane/Parlotta-presets.xml"
  mkdir -p "$(dirname "$userPresets")"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<UserPresets><Preset name="Mine" state=""/></UserPresets>\n' >"$userPresets"
  presetSum="$(sha256sum "$userPresets")"
  # A file of an earlier installation inside the bundle goes: the bundle is replaced whole.
  touch "$installedBundle/Contents/x86_64-win/stale.txt"
  runWineAndWait "$setup" /S || { echo "installing a second time failed"; return 1; }
  diff -r "$shippedBundle" "$installedBundle" || return 1
  # Over an older version, the entry takes this version.
  runWine reg add "$uninstallKey" /v DisplayVersion /d 0.9.0 /f /reg:64 >/dev/null || return 1
  runWineAndWait "$setup" /S || { echo "installing over version 0.9.0 failed"; return 1; }
  diff -r "$shippedBundle" "$installedBundle" && registryEntry | grep -qE "DisplayVersion +REG_SZ +$version" &&
    sha256sum -c --quiet <<<"$presetSum"
}

newerVersionIsKept() {
  runWine reg add "$uninstallKey" /v DisplayVersion /d 99.0.0 /f /reg:64 >/dev/null || return 1
  touch "$installedBundle/Contents/x86_64-win/newer.txt"
  if runWineAndWait "$setup" /S; then
    echo "the silent installer replaced a newer version"
    return 1
  fi
  local status=0
  [ -f "$installedBundle/Contents/x86_64-win/newer.txt" ] || { echo "the newer installation was touched"; status=1; }
  registryEntry | grep -qE "DisplayVersion +REG_SZ +99\.0\.0" || { echo "the newer entry was changed"; status=1; }
  rm -f "$installedBundle/Contents/x86_64-win/newer.txt"
  runWine reg add "$uninstallKey" /v DisplayVersion /d "$version" /f /reg:64 >/dev/null
  return $status
}

uninstallerRemovesOnlyParlotta() {
  local uninstaller status=0
  uninstaller="$(windowsPath 'C:\Program Files\Quorvane\Parlotta\Uninstall Parlotta.exe')"
  [ -f "$uninstaller" ] || { echo "no uninstaller at $uninstaller"; return 1; }
  runWineAndWait "$uninstaller" /S || { echo "the uninstaller failed"; return 1; }
  [ ! -e "$installedBundle" ] || { echo "the bundle is still there"; status=1; }
  [ ! -e "$(dirname "$uninstaller")" ] || { echo "the uninstaller's folder is still there"; status=1; }
  if registryEntry >/dev/null 2>&1; then
    echo "the uninstall entry is still there"
    status=1
  fi
  sha256sum -c <<<"$presetSum" || { echo "the user's presets changed"; status=1; }
  return $status
}

check "setup.exe /S in a fresh Wine prefix installs the zip's bundle into Common Files\\VST3" freshPrefixInstalls
check "the uninstall entry names Parlotta, Quorvane, the version, the size, the icon and the uninstaller" \
  registryEntryDescribesParlotta
check "the installed module renders bit for bit as the Linux build in the Windows host tool" installedModuleRendersAsLinux
check "installing again, and over an older version, replaces the bundle in place" installingAgainWorks
check "the silent installer leaves a newer installed version alone" newerVersionIsKept
check "the uninstaller removes the bundle, itself and the entry, and leaves the user's presets" \
  uninstallerRemovesOnlyParlotta

echo "packages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
