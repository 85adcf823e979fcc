#!/usr/bin/env bash
# Creates (or brings up to date) the Wine prefix that the Wine tests of this build share.
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb
step "wineboot makes the prefix $WINEPREFIX"
wineboot --init || fail "wineboot ended with status $?"
wineserver --wait
[[ -f $WINEPREFIX/system.reg ]] || fail "wineboot made no prefix at $WINEPREFIX"
echo "Wine prefix ready: $WINEPREFIX ($(wine --version))"
