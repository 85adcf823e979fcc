#!/usr/bin/env bash
# cmake --install puts the program, a valid desktop entry and the icon in each of the hicolor
# theme's sizes under the prefix.  Usage: install.sh BUILD_FOLDER
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ -x $prefix/bin/pesan ]] || fail "no program in bin/"
entry=$prefix/share/applications/pesan.desktop
[[ -f $entry ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=pesan' "$entry" && grep -qx 'Icon=pesan' "$entry" || fail "the entry names another program or icon"
for size in 16 24 32 48 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/pesan.png
    [[ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" == "${size}x${size}" ]] ||
        fail "no ${size}x${size} icon in the hicolor theme"
done
echo "PASS: the install"
