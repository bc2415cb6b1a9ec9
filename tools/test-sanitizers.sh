#!/usr/bin/env bash
# Builds the plug-in, the host tool and the tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-sanitizers and runs every test there (not the two that count allocations, which need glibc's own
# allocator). Any finding ends the test that made it, so the run fails. Faults inside the framework that we
# cannot change are listed, each with its reason, in tools/sanitizers/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PARLOTTA_SANITIZER_BUILD_DIR:-$root/build-sanitizers}"
suppressions="$root/tools/sanitizers"

"$root/tools/setup.sh"

# Test discovery runs the test programs during the build, so the options apply from here on.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/undefined.supp"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DPARLOTTA_SANITIZERS=ON -DPARLOTTA_BUILD_BENCHMARKS=OFF >/dev/null
flock /tmp/parlotta-build.lock cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 900
