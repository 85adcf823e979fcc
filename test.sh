#!/usr/bin/env bash
# Sets up, builds everything and runs every test; exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

tools/setup.sh test
for preset in sanitize win32 default; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

status=0
ctest --preset sanitize || status=1
ctest --preset win32 || status=1
# The desktop sessions, each in namespaces of its own, run side by side.
ctest --preset default --label-exclude 'desktop|fresh' || status=1
ctest --preset desktop || status=1
ctest --preset fresh || status=1
exit "$status"
