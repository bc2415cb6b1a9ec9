#!/usr/bin/env bash
# Runs a command inside a private virtual X display (Xvfb) of its own, so that GUI tests need no desktop and
# parallel test runs never share a display. Display numbers start at 100: the framework connects programs
# without DISPLAY to :0, which must never be a test's server that goes away under them.
# Usage: tools/with-display.sh COMMAND [ARGS...]
# PARLOTTA_SCREEN sets the screen's size and depth (default 2560x1600x24).
set -uo pipefail

work="$(mktemp -d)"
xvfb=""
cleanUp() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT

# A display number that another server took meanwhile makes Xvfb exit at once; then the next one is tried.
first=$((100 + RANDOM % 800))
for display in $(seq "$first" $((first + 50))); do
  : >"$work/ready"
  Xvfb ":$display" -displayfd 3 -screen 0 "${PARLOTTA_SCREEN:-2560x1600x24}" -nolisten tcp 3>"$work/ready" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 200); do
    [ -s "$work/ready" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$work/ready" ] && break
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
done

if [ -z "$xvfb" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

DISPLAY=":$display" "$@"
