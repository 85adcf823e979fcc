# shellcheck shell=bash
# What the package checks share: the test's folder, kept when it fails; its steps, named as they
# begin. Sourced, after `set -euo pipefail`.
out=$PESAN_E2E_OUTPUT
rm -rf "$out" && mkdir -p "$out"
steps=0 now=""
step() { steps=$((steps + 1)) now=$1 && echo "step $steps: $1"; }
fail() { echo "FAIL at step $steps ($now): $*" >&2 && exit 1; }
trap 'status=$?; ((status == 0 || status == 77)) && rm -rf "$out" || echo "Logs kept in $out" >&2' EXIT
