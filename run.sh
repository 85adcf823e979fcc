#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

tools/setup.sh run
cmake --preset default >/dev/null
cmake --build --preset default

echo "Built the reminder's core. The window is not part of this build yet, so there is"
echo "nothing to start; ./test.sh runs the core's tests."
