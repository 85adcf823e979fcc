#!/usr/bin/env bash
# Sets up, builds everything and runs every test; exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

tools/setup.sh test
cmake --preset sanitize >/dev/null
# The Linux build cross-builds the Windows program too (win32/), and tests both.
cmake --preset default -DPESAN_BUILD_WIN32=ON >/dev/null
for preset in sanitize default; do
    cmake --build --preset "$preset"
done

status=0
ctest --preset sanitize || status=1
# The Windows program's tests, one at a time in their Wine prefix, run beside the Linux
# program's; then the desktop sessions, each in namespaces of its own, side by side.
ctest --preset default --label-exclude 'desktop|fresh' || status=1
ctest --preset desktop || status=1
ctest --preset fresh || status=1
exit "$status"
