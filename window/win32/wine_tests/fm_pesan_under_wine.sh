#!/usr/bin/env bash
# Runs the window's own test program under Wine, with a window manager as on a desktop.
# Usage: fm_pesan_under_wine.sh FM_PESAN_TESTS_EXE
set -euo pipefail
source "$(dirname "$0")/wine_session.sh"
wine_require_program "$1"

wine_session_start --wm
wine "$1"
