#!/usr/bin/env bash
# Sets up the machine, builds everything (Release) and runs every test with CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PARLOTTA_BUILD_DIR:-$root/build}"

"$root/tools/build.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 900
