#!/usr/bin/env bash
# Remakes the plots in docs/manual/pictures from the built plug-in: renders through the Linux bundle with the
# command-line host (build/), measures the renders and draws them with matplotlib. The drive curves come from
# the signal path's own drive code, compiled here. Run after tools/build.sh. Needs root or sudo for packages.
# Usage: tools/plots/generate.sh [OUTPUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${PARLOTTA_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/manual/pictures}"

"$root/tools/packaging/need-packages.sh" python3-matplotlib python3-numpy g++

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -ffp-contract=off -I "$root/Source" "$root/tools/plots/drive-curve.cpp" -o "$work/drive-curve"
"$work/drive-curve" >"$work/drive.txt"

mkdir -p "$out"
/usr/bin/python3 "$root/tools/plots/plots.py" --host "$build/tools/host/parlotta-host" \
  --bundle "$build/Parlotta_artefacts/Release/VST3/Parlotta.vst3" --drive "$work/drive.txt" --work "$work" --out "$out"
