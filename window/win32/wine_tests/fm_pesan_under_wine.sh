#!/usr/bin/env bash
# Runs the window's own test program under Wine, with a window manager as on a desktop.
# Usage: fm_pesan_under_wine.sh FM_PESAN_TESTS_EXE
set -euo pipefail
source "$E2E_KIT"
if [[ ! -f $1 ]]; then
    echo "SKIPPED: $1 is not built; build the win32 preset first"
    exit 77
fi

kit_session xvfb --wm
step "$(basename "$1") runs under Wine"
wine "$1" || fail "$(basename "$1") ended with status $?"
