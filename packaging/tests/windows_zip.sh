#!/usr/bin/env bash
# The Windows download: cpack makes, from the win32 build folder, one zip holding one folder with
# the tested pesan.exe, a short read-me that Notepad shows, and the licence's text.
# Usage: windows_zip.sh CPACK CPACK_CONFIG VERSION LICENSE LICENSE_FILE
set -euo pipefail
# shellcheck source=steps.sh
source "${BASH_SOURCE[0]%/*}/steps.sh"
cpack=$1 config=$2 version=$3 license=$4 license_file=$5 exe=$PESAN_E2E_WIN32_EXE
if [[ ! -f $exe ]]; then
    echo "SKIPPED: $exe is not built (configure with -DPESAN_BUILD_WIN32=ON)"
    exit 77
fi
folder=pesan-$version-win32

step "cpack makes the zip from the win32 build folder"
[[ -f $config ]] || fail "no $config: build again"
"$cpack" -G ZIP --config "$config" -B "$out/out" >"$out/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$out/cpack.log")"
zip=$out/out/$folder.zip
[[ -f $zip ]] || fail "no $folder.zip: $(ls "$out/out")"

expected=(pesan.exe README.txt LICENSE.txt)
step "it holds ${expected[*]} in one folder, and no more"
files=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[[ $files == "$(printf "$folder/%s\n" "${expected[@]}" | sort)" ]] ||
    fail "it holds: $(tr '\n' ' ' <<<"$files")"
unzip -q "$zip" -d "$out/unpacked" || fail "unzip cannot unpack it"
unpacked=$out/unpacked/$folder

step "its pesan.exe is the one the tests ran"
cmp -s "$unpacked/pesan.exe" "$exe" || fail "its pesan.exe differs from $exe"

step "its read-me names the program, its version and how to start it, in Windows' line ends"
readme=$unpacked/README.txt
head -n1 "$readme" | grep -q "^Pesan $version " || fail "the read-me begins: $(head -n1 "$readme")"
grep -q 'double-click pesan.exe' "$readme" || fail "the read-me does not say how to start it"
grep -qx "Licence: $license"$'\r' "$readme" || fail "the read-me does not name the licence $license"
# Notepad before Windows 10 shows a file of bare line feeds as one line, and guesses at UTF-8.
in_crlf() { (($(grep -c $'\r$' "$1") == $(wc -l <"$1"))); }
in_crlf "$readme" || fail "not every line ends in CR LF"
! LC_ALL=C grep -q '[^[:print:][:space:]]' "$readme" || fail "the read-me is not plain ASCII"

step "its LICENSE.txt is the project's LICENSE, in Windows' line ends"
cmp -s <(sed 's/\r$//' "$unpacked/LICENSE.txt") "$license_file" || fail "LICENSE.txt differs from LICENSE"
in_crlf "$unpacked/LICENSE.txt" || fail "not every line of LICENSE.txt ends in CR LF"
