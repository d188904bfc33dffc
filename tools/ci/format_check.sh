#!/usr/bin/env bash
# Lists the C++ files of the tree that differ from what clang-format makes of them with the tree's
# .clang-format, with how many lines would change, and fails when there are any. --fix rewrites
# them in place (the one formatting commit; check that the traces stay identical).
#
#   tools/ci/format_check.sh          # the list, exit 1 when a file differs
#   tools/ci/format_check.sh --fix    # format every file
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang-format >/dev/null || { echo "format check: clang-format is missing (./setup.sh test installs it)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format -i --style=file
  echo "format check: formatted ${#files[@]} files"
  exit 0
fi
differ=0; lines=0
while read -r n f; do
  [ "$n" -gt 0 ] || continue
  echo "   $f: $n lines"
  differ=$((differ + 1)); lines=$((lines + n))
done < <(printf '%s\0' "${files[@]}" |
         xargs -0 -P "$(nproc)" -I{} sh -c 'clang-format --style=file "$1" | diff "$1" - | grep -c "^[<>]" | sed "s|\$| $1|"' _ {} |
         sort -k2)
echo "format check: $differ of ${#files[@]} files differ from .clang-format ($lines lines)"
[ $differ = 0 ]
