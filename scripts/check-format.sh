#!/usr/bin/env bash
# Fails when a C or C++ source file of the tree differs from what the tree's
# own .clang-format makes of it. The formatter is pinned to the version Debian
# ships (clang-format-14, installed by scripts/install-deps.sh), because
# another version lays out some constructs differently. The code templates in
# data/ are shipped texts with markers, not sources, and are left out.
#   scripts/check-format.sh        list the files that drift, exit 1 if any
#   scripts/check-format.sh --fix  reformat them in place
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${QUILLMAR_CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' ':!:data/**')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i
  exit 0
fi
# The formatter names each drifting file in its "file:line:col: error:" lines;
# a failure that names no file (a formatter that cannot run) fails as well.
# Each batch writes to a file of its own, so that parallel reports do not mix.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" sh -c \
  'exec "$0" --dry-run --Werror "$@" >"$(mktemp -p "'"$reports"'")" 2>&1' "$formatter" || status=$?
output=$(cat "$reports"/*)
drift=$(printf '%s\n' "$output" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ -z "$drift" ]; then
  echo "check-format: $formatter failed (status $status):" >&2
  printf '%s\n' "$output" | head -20 >&2
  exit 2
fi
if [ -n "$drift" ]; then
  echo "check-format: these files differ from .clang-format ($formatter); scripts/check-format.sh --fix reformats them:" >&2
  echo "$drift" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
