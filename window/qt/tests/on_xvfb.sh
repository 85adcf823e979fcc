#!/usr/bin/env bash
# Runs a command on a virtual X server of its own.  Usage: on_xvfb.sh COMMAND...
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb
step "$(basename "$1") runs on a virtual X server"
"$@" || fail "$(basename "$1") ended with status $?"
