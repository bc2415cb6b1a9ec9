#!/usr/bin/env bash
# Runs a command inside a private virtual X display (Xvfb) of its own, so that GUI tests need no desktop
# and parallel test runs never share or race for a display number: Xvfb picks a free one itself.
# Usage: tools/with-display.sh COMMAND [ARGS...]
# PARLOTTA_SCREEN sets the screen's size and depth (default 2560x1600x24).
set -uo pipefail

work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 "${PARLOTTA_SCREEN:-2560x1600x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

DISPLAY=":$(head -n1 "$work/display")" "$@"
