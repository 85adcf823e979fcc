#!/usr/bin/env bash
# The tracked C++ sources are as clang-format makes them with the committed .clang-format.
# Usage: formatted.sh SOURCE_DIR.  Status 77: git or clang-format is missing, or SOURCE_DIR is
# no git checkout, so there is no list of tracked files to check.
set -euo pipefail
cd "$1"

for tool in git clang-format; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/setup.sh test installs it)"; exit 77; }
done
listed=$(git ls-files -z '*.cpp' '*.h' 2>&1 | tr '\0' '\n') ||
    { echo "SKIP: git cannot list the tracked files here: $listed"; exit 77; }
mapfile -t files <<<"$listed"
[[ -n ${files[0]} ]] || { echo "FAIL: git lists no C++ files in $PWD" >&2; exit 1; }

echo "$(clang-format --version): ${#files[@]} files"
if ! clang-format --dry-run --Werror --ferror-limit=3 "${files[@]}"; then
    unformatted=()
    for file in "${files[@]}"; do
        clang-format --dry-run --Werror "$file" 2>/dev/null || unformatted+=("$file")
    done
    echo "FAIL: not formatted; to format them: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi
