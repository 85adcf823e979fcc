#!/usr/bin/env bash
# The Debian package: made by cpack, clean for lintian, installed with dpkg into an empty root,
# where it holds the program and its files and the program runs, then purged, leaving nothing.
# Usage: deb.sh CPACK CPACK_CONFIG VERSION LICENSE
set -euo pipefail
# shellcheck source=steps.sh
source "${BASH_SOURCE[0]%/*}/steps.sh"
root=$out/root
cpack=$1 config=$2 version=$3 license=$4
arch=$(dpkg --print-architecture)

step "cpack makes the Debian package"
"$cpack" -G DEB --config "$config" -B "$out/out" >"$out/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$out/cpack.log")"
deb=$out/out/pesan_${version}_$arch.deb
[[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$out/out")"

step "it is pesan $version, depending on the libraries the program links, which this system has"
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package) $(field Version) $(field Architecture)" == "pesan $version $arch" ]] ||
    fail "the package is $(field Package) $(field Version) $(field Architecture)"
depends=$(field Depends)
echo "  Depends: $depends"
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ", $depends," =~ ,\ $library\ \(\>=\ [^\)]+\), ]] ||
        fail "it does not depend on a version of $library"
done
# What the linked libraries do not name: the Wayland plugin, and the libraries of the
# announcement's sound, which the program loads when it first sounds (GIO is GLib's); the
# fields' font, which it loads from Wine's folder.
for needed in qt6-wayland:/platforms/libqwayland-generic.so libcanberra0:/libcanberra.so.0 \
    libcanberra-pulse:/libcanberra-pulse.so libglib2.0-0:/libgio-2.0.so.0 \
    fonts-wine:/usr/share/wine/fonts/tahoma.ttf; do
    package=${needed%%:*} file=${needed#*:}
    [[ ", $depends," =~ ,\ ${package//./\\.}(\ \([^\)]+\))?, ]] || fail "it does not depend on $package"
    { dpkg -L "$package:$arch" 2>/dev/null || dpkg -L "$package"; } | grep -q "$file\$" || fail "$package does not hold $file"
done
[[ ", $(field Recommends)," == *", sound-theme-freedesktop,"* ]] ||
    fail "it does not recommend sound-theme-freedesktop: $(field Recommends)"
printf 'Source: pesan\n' >"$out/control"
dpkg-checkbuilddeps -d "$depends" "$out/control" 2>&1 || fail "this system does not meet its dependencies"

step "lintian finds nothing, not even a pedantic note"
# lintian warns when it runs as root, as it does here.
lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$deb" \
    2> >(grep -v 'root privileges' >&2) || fail "lintian found faults (above)"

step "dpkg installs it into an empty root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
tree_now() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
before=$(tree_now)
# Its log is the test's, not the system's; it needs no root's rights there. It wants ldconfig and
# start-stop-daemon on its PATH, which a user's PATH leaves out with the rest of /usr/sbin.
dpkg_in_root() {
    PATH=$PATH:/usr/sbin:/sbin \
        dpkg --root="$root" --log="$out/dpkg-history.log" --force-not-root "$@" >>"$out/dpkg.log" 2>&1 ||
        fail "dpkg $*: $(cat "$out/dpkg.log")"
}
# The root holds no libraries, so dpkg is told that their packages are there.
dpkg_in_root --force-depends --install "$deb"
[[ "$(dpkg-query --root="$root" -W -f='${db:Status-Abbrev}${Version}' pesan)" == "ii $version" ]] ||
    fail "dpkg does not list pesan $version as installed"

step "it holds the program, its desktop entry, icons, metainfo, manual page and copyright, and no more"
metainfo=$(cd "$root" && ls usr/share/metainfo/*.metainfo.xml 2>/dev/null) || fail "no metainfo file"
expected=(usr/bin/pesan usr/share/applications/pesan.desktop "$metainfo"
          usr/share/man/man1/pesan.1.gz usr/share/doc/pesan/copyright usr/share/doc/pesan/changelog.gz)
for size in 16 24 32 48 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/pesan.png")
done
held=$(dpkg-query --root="$root" -L pesan | while read -r path; do
    [[ -d $root$path ]] || echo "${path#/}"
done | sort)
[[ $held == "$(printf '%s\n' "${expected[@]}" | sort)" ]] ||
    fail "it holds other files than expected: $(diff <(printf '%s\n' "${expected[@]}" | sort) - <<<"$held")"
[[ -x $root/usr/bin/pesan ]] || fail "the program is not executable"
for size in 16 24 32 48 128 256; do
    [[ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/pesan.png")" == "${size}x${size}" ]] ||
        fail "the ${size}x${size} icon has another size"
done

step "its desktop entry, metainfo and manual page are valid"
desktop-file-validate "$root/usr/share/applications/pesan.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root/$metainfo" || fail "the metainfo is not valid"
# Also how they meet: the metainfo's desktop entry, its icon, the file's name and its id.
appstreamcli validate-tree --no-net "$root" || fail "the installed tree is not valid for AppStream"
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$root/$metainfo")
[[ $metainfo == "usr/share/metainfo/$id.metainfo.xml" ]] || fail "the metainfo of $id is named $metainfo"
grep -q '<launchable type="desktop-id">pesan.desktop</launchable>' "$root/$metainfo" ||
    fail "the metainfo does not launch pesan.desktop"
man_warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/pesan.1.gz" 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "the manual page has faults: $man_warnings"
page=$(man -l "$root/usr/share/man/man1/pesan.1.gz" 2>/dev/null | tr -s ' ')
for text in 'takes no options' '7:05 PM' '14.45' 'Announcement'; do
    grep -qF "$text" <<<"$page" || fail "the manual page does not say '$text'"
done

step "the metainfo and the copyright file name the licence, the changelog the version"
grep -qF "<project_license>$license</project_license>" "$root/$metainfo" ||
    fail "the metainfo names another licence than $license"
grep -qF "<metadata_license>CC0-1.0</metadata_license>" "$root/$metainfo" ||
    fail "the metainfo's own licence is not CC0-1.0"
grep -qx "License: $license" "$root/usr/share/doc/pesan/copyright" ||
    fail "the copyright file names another licence than $license"
grep -qx "Version: $version" <(zcat "$root/usr/share/doc/pesan/changelog.gz" | dpkg-parsechangelog -l - 2>/dev/null) ||
    fail "the changelog's version is not $version"

step "the installed program starts and shows its picture"
PESAN_E2E_PROGRAM=$root/usr/bin/pesan PESAN_E2E_OUTPUT=$out/installed-program \
    "$PESAN_PYTHON" -m pytest -p pesan_e2e.plugin -p no:cacheprovider -q --tb=short \
    "$(dirname "$0")/test_installed_program.py" || fail "the installed program failed its test (above)"

step "purging it leaves the root as it was"
dpkg_in_root --purge pesan
status=$(dpkg-query --root="$root" -W -f='${db:Status-Abbrev}' pesan 2>/dev/null) || true
[[ -z $status || $status == "un " ]] || fail "dpkg still lists pesan as '$status'"
! compgen -G "$root/var/lib/dpkg/info/pesan.*" >/dev/null || fail "dpkg keeps pesan's lists: $(ls "$root/var/lib/dpkg/info")"
after=$(tree_now)
[[ $after == "$before" ]] || fail "it left: $(diff <(echo "$before") <(echo "$after"))"
