#!/usr/bin/env bash
# Runs a Windows program under Wine, in a private Wine prefix inside build-win/ that is created on first use.
# Usage: tools/windows/wine.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

export WINEPREFIX="$root/build-win/wineprefix" WINEARCH=win64 WINEDEBUG=-all
wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$root/build-win"
  # Programs may start in parallel (test discovery, ctest -j); one of them creates the prefix.
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1
  ) 9>"$root/build-win/wineprefix.lock"
fi

exec "$wine" "$@"
