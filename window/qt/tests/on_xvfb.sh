#!/usr/bin/env bash
# Runs a command on a fresh virtual X server of its own.  Usage: on_xvfb.sh COMMAND...
set -euo pipefail
source "$XSESSION"
xsession_start
"$@"
