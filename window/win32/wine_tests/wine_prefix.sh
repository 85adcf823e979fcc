#!/usr/bin/env bash
# Creates (or brings up to date) the Wine prefix that the Wine tests of this build share.
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb
step "wineboot makes the prefix $WINEPREFIX"
wineboot --init || fail "wineboot ended with status $?"
wineserver --wait
[[ -f $WINEPREFIX/system.reg ]] || fail "wineboot made no prefix at $WINEPREFIX"
step "the prefix gives programs 96 dpi, whatever a test that was cut short left"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f ||
    fail "wine reg cannot set LogPixels"
wineserver --wait
echo "Wine prefix ready: $WINEPREFIX ($(wine --version))"
