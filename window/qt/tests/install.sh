#!/usr/bin/env bash
# cmake --install puts the program, a valid desktop entry and the icon in each of the hicolor
# theme's sizes under the prefix.  Usage: install.sh BUILD_FOLDER
set -euo pipefail
source "$E2E_KIT"
prefix=$kit_dir/prefix

step "cmake --install puts the program in bin/"
cmake --install "$1" --prefix "$prefix" >"$kit_dir/install.log" || fail "cmake --install failed: $(cat "$kit_dir/install.log")"
[[ -x $prefix/bin/pesan ]] || fail "no program in bin/"

step "with a valid desktop entry that starts it and names its icon"
entry=$prefix/share/applications/pesan.desktop
[[ -f $entry ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=pesan' "$entry" && grep -qx 'Icon=pesan' "$entry" || fail "the entry names another program or icon"

step "and the icon in each size of the hicolor theme"
for size in 16 24 32 48 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/pesan.png
    [[ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" == "${size}x${size}" ]] ||
        fail "no ${size}x${size} icon in the hicolor theme"
done
