#!/usr/bin/env bash
# pesan.exe is a 32-bit GUI program that needs no DLL beyond Windows' own, and carries its
# icon, skin, version block and manifest.  Usage: pesan_exe_file_test.sh PESAN_EXE OBJDUMP WINDRES
set -euo pipefail
exe=$1 objdump=$2 windres=$3
if [[ ! -f $exe ]]; then
    echo "SKIPPED: $exe is not built (configure with -DPESAN_BUILD_WIN32=ON)"
    exit 77
fi

steps=0
step() {
    steps=$((steps + 1))
    echo "step $steps: $1"
}
fail() {
    echo "FAIL at step $steps: $*" >&2
    exit 1
}

step "it is a 32-bit Windows GUI program"
headers=$("$objdump" -p "$exe") || fail "$objdump cannot read $exe"
grep -q 'file format pei-i386' <<<"$headers" || fail "not a PE32 i386 file"
grep -qE '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$headers" || fail "not a Windows GUI program"

step "it imports only what every Windows from 7 on has in its system folder"
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
system_dlls=' kernel32.dll user32.dll gdi32.dll comctl32.dll msvcrt.dll oleacc.dll oleaut32.dll '
for dll in $dlls; do
    [[ $system_dlls == *" ${dll,,} "* ]] || fail "imports $dll, which is not a Windows system DLL"
done
echo "  DLLs: $(tr '\n' ' ' <<<"$dlls")"

step "it carries the icon of 13 images, the skin, a version block and its manifest"
resources=$("$windres" -i "$exe" -O rc 2>/dev/null) || fail "$windres cannot read its resources"
count() { grep -cE "$1" <<<"$resources" || true; }
(($(count '^[0-9]+ 3 /\* RT_ICON \*/') == 13)) || fail "the icon does not have 13 images"
(($(count '^1 14 /\* RT_GROUP_ICON \*/') == 1)) || fail "no program icon"
(($(count '^[0-9]+ 2 /\* RT_BITMAP \*/') == 1)) || fail "no skin bitmap"
(($(count '^1 VERSIONINFO') == 1)) || fail "no version block"
(($(count '^1 24 /\* RT_MANIFEST \*/') == 1)) || fail "no manifest"

step "the manifest asks for common controls 6 and is aware of the system's dpi"
grep -q 'Microsoft.Windows.Common-Controls""[[:space:]]*version=""6.0.0.0' <<<"$resources" ||
    fail "the manifest does not ask for common controls 6"
grep -q '<dpiAware[^>]*>true</dpiAware>' <<<"$resources" || fail "the manifest is not dpi-aware"
# Per-monitor awareness would ask for WM_DPICHANGED, which the window does not handle.
! grep -qiE 'PerMonitor|<dpiAware[^>]*>[^<]*per' <<<"$resources" ||
    fail "the manifest asks for per-monitor awareness"
echo "PASS: $steps steps"
