#!/usr/bin/env bash
# Checks the Windows build (tools/windows/build.sh) against what a Windows host needs and against the Linux
# build in build/: the module's imports, exports and version resource, then, under Wine, the Windows tests and
# the Windows parlotta-host.exe with the Windows bundle (identity, parameters, a render that matches the Linux
# render, state round trips, the editor in a window showing the Linux build's panel). Every check runs; the script fails when any of them failed.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
windowsBuild="$root/build-win"
linuxBuild="${PARLOTTA_BUILD_DIR:-$root/build}"

windowsBundle="$windowsBuild/Parlotta_artefacts/Release/VST3/Parlotta.vst3"
windowsModule="$windowsBundle/Contents/x86_64-win/Parlotta.vst3"
windowsHost="$windowsBuild/tools/host/parlotta-host.exe"
linuxBundle="$linuxBuild/Parlotta_artefacts/Release/VST3/Parlotta.vst3"
linuxHost="$linuxBuild/tools/host/parlotta-host"
wine="$root/tools/windows/wine.sh"
# The signal path computes its own tanh, exp and powers of ten rather than taking the C library's, so the two
# builds give the same bits.
renderTolerance=0
# The version the build carries, from the one place it is set.
version="$(sed -n 's/^project(Parlotta VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"

for file in "$windowsModule" "$windowsHost" "$linuxBundle" "$linuxHost"; do
  [ -e "$file" ] || { echo "missing $file: run tools/windows/build.sh and the Linux build first" >&2; exit 1; }
done

# One persistent Wine server for all the checks; otherwise each program waits for a server of its own.
# Its first program starts Wine's background services, which keep the output they inherit open as long
# as the server lives: a first program without output keeps them from holding a pipe that is waited on.
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
export WINEPREFIX="$windowsBuild/wineprefix"
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 # creates the prefix on first use
timeout 60 "$wineserver" -w
"$wineserver" -p
"$wine" cmd /c exit </dev/null >/dev/null 2>&1

work="$(mktemp -d)"
trap '"$wineserver" -k; rm -rf "$work"' EXIT

passed=0
failed=0
checkNote="" # a check may set it to add a remark to its verdict
# check NAME COMMAND...: runs one check, prints its verdict and, when it failed, what it printed.
check() {
  local name="$1"
  shift
  checkNote=""
  if "$@" >"$work/check.log" 2>&1; then
    echo "ok   $name${checkNote:+ ($checkNote)}"
    passed=$((passed + 1))
  else
    echo "FAIL $name${checkNote:+ ($checkNote)}"
    sed 's/^/     | /' "$work/check.log"
    failed=$((failed + 1))
  fi
}

# Console output of Windows programs ends its lines with CR LF.
runWindowsHost() { "$wine" "$windowsHost" "$@" | tr -d '\r'; }
runLinuxHost() { "$linuxHost" "$@"; }
stateXml() { sed -n 's/^plug-in state: //p'; }

# MinGW's runtime and the third-party libraries must be linked in; Wine's system folder also holds a zlib1.dll.
importsOnlySystemDlls() {
  local binary="$1" dll status=0
  local systemFolder="$WINEPREFIX/drive_c/windows/system32"
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print $3 }'); do
    if [[ "${dll,,}" =~ ^(lib.*|zlib1?)\.dll$ ]] || [ -z "$(find "$systemFolder" -maxdepth 1 -iname "$dll")" ]; then
      echo "$(basename "$binary") imports $dll, which is not a Windows system DLL"
      status=1
    fi
  done
  return $status
}

exportsVst3EntryPoints() {
  local exports
  exports="$(x86_64-w64-mingw32-objdump -p "$windowsModule" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p')"
  echo "$exports"
  for entryPoint in GetPluginFactory InitDll ExitDll; do
    grep -qE "\] $entryPoint$" <<<"$exports" || { echo "no export $entryPoint"; return 1; }
  done
}

carriesVersionResource() {
  local resource status=0
  resource="$(x86_64-w64-mingw32-windres -J coff -O rc -i "$windowsModule")"
  for field in 'CompanyName", "Quorvane' 'FileDescription", "Parlotta' 'ProductName", "Parlotta' \
    "FileVersion\", \"$version" "ProductVersion\", \"$version"; do
    grep -qF "VALUE \"$field\"" <<<"$resource" || { echo "version resource lacks $field\""; status=1; }
  done
  [ $status -eq 0 ] || echo "$resource"
  return $status
}

# The processor tests replace the allocator through glibc's hooks and exist on Linux only, like the tests that
# need an X display.
windowsTestsPass() {
  ctest --test-dir "$windowsBuild" --output-on-failure --timeout 120 -E '^parlotta_(gui_)?tests_NOT_BUILT$'
}

infoShowsIdentityAndParameters() {
  local info status=0
  info="$(runWindowsHost info "$windowsBundle")" || { echo "$info"; return 1; }
  echo "$info"
  for line in 'Plug-in: +Parlotta$' 'Vendor: +Quorvane$' "Version: +${version//./\\.}\$" 'Parameters \(12\):$'; do
    grep -qE "^$line" <<<"$info" || { echo "info lacks a line matching $line"; status=1; }
  done
  for id in input predelay decay tone spread mix output cut80 character vu power bypass; do
    grep -qE "^  [0-9]+ +$id " <<<"$info" || { echo "info lists no parameter $id"; status=1; }
  done
  grep -qE '^  11 +bypass .* Bypass .*bypass$' <<<"$info" || { echo "the last parameter is not the wrapper's Bypass"; status=1; }
  return $status
}

infoMatchesLinux() {
  diff <(runLinuxHost info "$linuxBundle") <(runWindowsHost info "$windowsBundle")
}

# Every parameter but the power switch away from its default, with values that are not round binary fractions.
renderSettings=(--set input=6 --set predelay=17.7 --set decay=6.3 --set tone=81.3 --set spread=40.5 --set mix=70
  --set output=-3.25 --set cut80=-10 --set character=Off --set vu=On)

renderMatchesLinux() {
  runLinuxHost render "$linuxBundle" "$@" --out "$work/linux.wav" >/dev/null || return 1
  runWindowsHost render "$windowsBundle" "$@" --out "$work/windows.wav" >/dev/null || return 1
  "$root/tools/windows/compare-wav.py" "$work/linux.wav" "$work/windows.wav" "$renderTolerance"
}

stateSettings=(--set predelay=17.7 --set decay=7.53 --set tone=12.34 --set mix=66.6 --set cut80=-16 --set vu=On
  --set character=Off)

stateRoundTripsInWindows() {
  local defaultXml savedXml restoredXml
  defaultXml="$(runWindowsHost state-save "$windowsBundle" "$work/default.state" | stateXml)"
  savedXml="$(runWindowsHost state-save "$windowsBundle" "$work/windows.state" "${stateSettings[@]}" | stateXml)"
  restoredXml="$(runWindowsHost state-load "$windowsBundle" "$work/windows.state" | stateXml)"
  printf 'default:  %s\nsaved:    %s\nrestored: %s\n' "$defaultXml" "$savedXml" "$restoredXml"
  [ -n "$savedXml" ] && [ "$savedXml" != "$defaultXml" ] && [ "$restoredXml" == "$savedXml" ]
}

linuxStateRestoresInWindows() {
  local savedXml
  savedXml="$(runLinuxHost state-save "$linuxBundle" "$work/linux.state" "${stateSettings[@]}" | stateXml)"
  runLinuxHost state-load "$linuxBundle" "$work/linux.state" >"$work/linux-load.txt" || return 1
  runWindowsHost state-load "$windowsBundle" "$work/linux.state" >"$work/windows-load.txt" || return 1
  echo "saved in Linux: $savedXml"
  diff "$work/linux-load.txt" "$work/windows-load.txt" &&
    [ "$(stateXml <"$work/windows-load.txt")" == "$savedXml" ]
}

# Wine picks its display driver when a session starts, and the session above started without a display. Each
# attempt ends the running session and starts one of its own inside a virtual X display, which it ends before
# the display goes away.
# Arguments are added to the editor command.
openEditorInXvfb() {
  "$wineserver" -k 2>/dev/null
  "$root/tools/with-display.sh" bash -c 'timeout 60 "$1" "$2" editor "$3" --width 1000 --seconds 2 --screenshot "$4" "${@:6}"; status=$?; timeout 60 "$5" -w; exit $status' \
    openEditor "$wine" "$windowsHost" "$windowsBundle" "$work/editor.png" "$wineserver" "$@" | tr -d '\r'
}

# Sets the display's DPI for the next Wine session, which reads it from the registry when it starts.
setWineDpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$wine" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  timeout 60 "$wineserver" -w
}

describePng() { "$root/tools/windows/png-tool.py" describe "$1"; }

# Passes when an attempt prints the editor's size and writes a screenshot of that size that shows the same panel
# as the Linux build's editor: pixel for pixel but for a few text pixels (the fonts differ). A failed attempt is
# retried once.
editorOpensInXvfb() {
  local attempt output size png
  setWineDpi 96
  "$root/tools/with-display.sh" "$linuxHost" editor "$linuxBundle" --width 1000 --seconds 2 --screenshot "$work/linux-editor.png" || return 1
  for attempt in 1 2; do
    checkNote="attempt $attempt of 2"
    echo "attempt $attempt:"
    rm -f "$work/editor.png"
    output="$(openEditorInXvfb)"
    echo "$output"
    size="$(sed -n 's/^editor: \([0-9]* x [0-9]*\)$/\1/p' <<<"$output")"
    [ -n "$size" ] && [ -s "$work/editor.png" ] || continue
    png="$(describePng "$work/editor.png")" && echo "screenshot: $png"
    [[ "$png" =~ ^"$size: " ]] || continue
    "$root/tools/windows/png-tool.py" compare "$work/linux-editor.png" "$work/editor.png" 8 0.001 && return 0
  done
  return 1
}

# A display at 144 DPI (150 %), usual on Windows laptops: the host tells the view its content scale, 1.5, as
# VST3 hosts do there (Wine 8 lets no process be aware of each monitor's DPI, so the host tool passes it), and
# the view draws its panel from the pictures at 1.5 pixels for each of its own, with as much detail as the
# Linux build's panel drawn 1500 pixels wide (a stretched 1000-pixel panel has about 0.83 of it). The
# screenshot is taken in the display's own pixels. The DPI is set back to 96 afterwards.
editorIsSharpAt144Dpi() {
  local attempt output png status=1
  "$root/tools/with-display.sh" "$linuxHost" editor "$linuxBundle" --width 1500 --seconds 2 --screenshot "$work/linux-1500.png" || return 1
  setWineDpi 144
  for attempt in 1 2; do
    checkNote="attempt $attempt of 2"
    echo "attempt $attempt:"
    rm -f "$work/editor.png"
    output="$(openEditorInXvfb --scale 1.5)"
    echo "$output"
    [ -s "$work/editor.png" ] || continue
    png="$(describePng "$work/editor.png")" && echo "screenshot: $png"
    [[ "$png" =~ ^"1500 x 61"[0-2]": " ]] || continue
    "$root/tools/windows/png-tool.py" detail-ratio "$work/linux-1500.png" "$work/editor.png" 0.95 && { status=0; break; }
  done
  setWineDpi 96
  return $status
}

check "the module imports only Windows system DLLs" importsOnlySystemDlls "$windowsModule"
check "parlotta-host.exe imports only Windows system DLLs" importsOnlySystemDlls "$windowsHost"
check "the module exports GetPluginFactory, InitDll and ExitDll" exportsVst3EntryPoints
check "the module carries the version resource" carriesVersionResource
check "the Windows tests pass under Wine" windowsTestsPass
check "info shows the identity and the eleven parameters plus Bypass" infoShowsIdentityAndParameters
check "info matches the Linux module's" infoMatchesLinux
check "an impulse render is bit-identical to the Linux render" renderMatchesLinux --signal impulse --seconds 0.05 --tail 2
check "a noise render with every parameter set is bit-identical to the Linux render" \
  renderMatchesLinux --signal noise --seconds 0.5 --tail 1.5 --rate 44100 --block 441 "${renderSettings[@]}"
check "a loud noise render at the settings' extremes is bit-identical to the Linux render" \
  renderMatchesLinux --signal noise --seconds 0.5 --tail 1.5 --rate 96000 --block 333 --set input=12 --set output=12 \
  --set mix=100 --set decay=8 --set tone=0 --set spread=0 --set character=On --set cut80=-16
check "a quiet noise render, whose damping follows the tail throughout, is bit-identical to the Linux render" \
  renderMatchesLinux --signal noise --seconds 1 --tail 1 --rate 48000 --block 512 --set input=-30 --set decay=4
check "a state saved in Windows restores in Windows" stateRoundTripsInWindows
check "a state saved in Linux restores in Windows exactly" linuxStateRestoresInWindows
# Last: they end the Wine session that the checks above share.
check "the editor opens in a virtual X display and shows the Linux build's panel" editorOpensInXvfb
check "at 144 DPI the editor shows its panel drawn at 1.5 times its size, sharp" editorIsSharpAt144Dpi

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
