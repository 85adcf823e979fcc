#!/usr/bin/env bash
# The window on Wayland, in weston's headless compositor over a solid background: the
# background shows exactly where the picture is pure white, the drawing everywhere else.
set -euo pipefail
source "$E2E_KIT"

kit_session weston --backdrop ff00ff --size 1024x768
step "the program starts on Wayland"
program_start

step "the screen shows the picture cut to its shape, wherever weston put it"
wait_until 30 shows_picture find || true # the first paint
report=$(shows_picture find) || fail "the screen differs from the picture: $report"
program_running || fail "the program ended"
