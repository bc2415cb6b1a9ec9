#!/usr/bin/env bash
# Checks that our C++ sources follow .clang-format (Debian's clang-format, which tools/setup.sh installs).
# With --fix, formats them in place instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/tools/setup.sh"

mapfile -t files < <(git ls-files 'Source/*.h' 'Source/*.cpp' 'tests/*.h' 'tests/*.cpp' 'tools/host/*.h' 'tools/host/*.cpp' \
  'benchmarks/*.h' 'benchmarks/*.cpp')

if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi

if clang-format --dry-run --Werror "${files[@]}"; then
  echo "format: ${#files[@]} files follow .clang-format"
else
  echo "format: the files above differ from .clang-format; tools/check-format.sh --fix formats them" >&2
  exit 1
fi
