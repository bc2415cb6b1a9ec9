#!/usr/bin/env bash
# Sets up the machine, configures and builds everything (Release) in ./build.
# Usage: tools/build.sh [cmake --build arguments, e.g. --target Parlotta_VST3]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PARLOTTA_BUILD_DIR:-$root/build}"

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# One build at a time on this machine: the Windows build takes the same lock.
flock /tmp/parlotta-build.lock cmake --build "$build" -j"$(nproc)" "$@"
