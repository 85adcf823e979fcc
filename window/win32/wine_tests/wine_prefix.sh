#!/usr/bin/env bash
# Creates (or brings up to date) the Wine prefix that the Wine tests of this build share.
set -euo pipefail
source "$(dirname "$0")/wine_session.sh"
command -v wineboot >/dev/null || { echo "wine is not installed; tools/setup.sh test installs it" >&2; exit 1; }

wine_session_start
wineboot --init
wineserver --wait
[[ -f $WINEPREFIX/system.reg ]] || { echo "wineboot made no prefix at $WINEPREFIX" >&2; exit 1; }
echo "Wine prefix ready: $WINEPREFIX ($(wine --version))"
