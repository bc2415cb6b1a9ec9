#!/usr/bin/env bash
# Builds the processor and preset tests with ThreadSanitizer in ./build-threads and runs the tests that use the
# plug-in from several threads at once (a host's state calls, audio, the preset bar's operations). Any data race
# ends the run with a failure. Races inside the framework that we cannot change are listed, each with its
# reason, in tools/sanitizers/threads.supp.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PARLOTTA_THREAD_SANITIZER_BUILD_DIR:-$root/build-threads}"

"$root/tools/setup.sh"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/sanitizers/threads.supp"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DPARLOTTA_THREAD_SANITIZER=ON -DPARLOTTA_BUILD_BENCHMARKS=OFF \
  -DPARLOTTA_BUILD_TOOLS=OFF >/dev/null
flock /tmp/parlotta-build.lock cmake --build "$build" --target parlotta_tests -j"$(nproc)"
"$build/tests/parlotta_tests" --gtest_filter='PresetThreading*'
