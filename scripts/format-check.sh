#!/usr/bin/env bash
# Checks that every C++ source keeps the pinned style (.clang-format; e57/ has its
# own). clang-format names each line that differs, and the check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# Other major versions of clang-format lay out some lines differently.
expected_major=14
found_major="$(clang-format --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')"
if [ "$found_major" != "$expected_major" ]; then
  echo "format-check: the style is pinned to clang-format $expected_major; this is clang-format ${found_major:-of unknown version}," \
       "so lines it names may be kept as they are by version $expected_major" >&2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h' '*.c' '*.cc')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.c' -o -name '*.cc' \) -print)
fi
clang-format --dry-run --Werror "${files[@]}"
echo "Style: ${#files[@]} files as .clang-format says"
