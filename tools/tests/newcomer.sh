#!/usr/bin/env bash
# A newcomer's first hour on a brand-new minimal Debian 12 machine, as root and without a
# display: a clean clone, `./run.sh` first (it must install all it needs, build, and take its
# screenshot); then, on a second such machine, which has no build's packages to hide a missing
# dependency, the Debian package installed with apt and its program started on X11 and natively
# on Wayland (tools/fresh_root.bash makes the machines).
# Usage: newcomer.sh SOURCE_DIR BUILD_DIR CPACK CPACK_CONFIG OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../fresh_root.bash"

source_dir=$1 build_dir=$2 cpack=$3 cpack_config=$4 output=$5
skip() { echo "SKIPPED: $1"; exit 77; }
fail() { echo "FAIL at step \"$step\": $1" >&2; echo "Kept: $output" >&2; exit 1; }
begin() { step=$1; echo "== $step"; }

reason=$(fresh_root_unavailable)
[[ -z $reason ]] || skip "$reason"
rm -rf "$output"
mkdir -p "$output"
root=$output/root
package_root=$output/package-root
skin_check=$build_dir/tools/e2e/skin_check
skin=$source_dir/assets/skin.bmp
fields=()
while read -r name left top width height; do
    [[ $name == Txt* ]] && fields+=(--field "$left,$top,$width,$height")
done < <("$skin_check" layout)
# screenshot.sh's crop: the window on a blue desktop.
shows_the_window() { "$skin_check" compare "$1" "$skin" 3a6ea5 find "${fields[@]}"; }

begin "a minimal Debian 12 root from this machine's apt sources"
fresh_root_tar "$output/fresh.tar" "$output/mmdebstrap.log" ||
    fail "mmdebstrap failed: $(tail -5 "$output/mmdebstrap.log")"
mkdir "$root" "$package_root"
tar -C "$root" -xf "$output/fresh.tar"
tar -C "$package_root" -xf "$output/fresh.tar"
for tool in git cmake g++ Xvfb python3; do
    [[ ! -e $root/usr/bin/$tool ]] || fail "the fresh root already has $tool"
done

begin "a clean clone of the project in /root/pesan"
git clone --quiet "$source_dir" "$root/root/pesan" || fail "git clone failed"

begin "./run.sh, as root, with no display"
fresh_root_enter "$root" bash -c 'cd /root/pesan && ./run.sh' >"$output/run.log" 2>&1 ||
    fail "./run.sh failed: $(tail -20 "$output/run.log")"
run_shot=$root/root/pesan/build/pesan-screenshot.png
[[ -f $run_shot ]] || fail "./run.sh made no screenshot; it printed: $(tail -5 "$output/run.log")"
cp "$run_shot" "$output/run-screenshot.png"
shows_the_window "$output/run-screenshot.png" || fail "the screenshot does not show the window"

begin "on a second fresh machine the Debian package installs with apt; its program shows its window on X11 and on Wayland"
"$cpack" -G DEB --config "$cpack_config" -B "$output/package" >"$output/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -5 "$output/cpack.log")"
deb=$(find "$output/package" -maxdepth 1 -name 'pesan_*.deb' -print -quit)
[[ -n $deb ]] || fail "cpack made no package"
cp "$deb" "$package_root/root/"
# What screenshot.sh needs beside the program, laid out as in a build.
check=$package_root/root/check
install -D "$source_dir/window/qt/screenshot.sh" "$check/window/qt/screenshot.sh"
install -D -m 644 "$skin" "$check/assets/skin.bmp"
install -D "$skin_check" "$build_dir/tools/e2e/backdrop" -t "$check/build/tools/e2e"
# The same minute in the time field on either machine, so that the fields' pixels compare.
at_one_minute() {
    printf '#!/bin/sh\nexec faketime -f "@2027-01-01 14:37:00" %s\n' "$2" >"$1"
    chmod +x "$1"
}
at_one_minute "$check/pesan" /usr/bin/pesan
fresh_root_enter "$package_root" bash -c \
    'cd /root && apt-get update &&
     DEBIAN_FRONTEND=noninteractive apt-get install -y ./pesan_*.deb xvfb weston imagemagick faketime &&
     check/window/qt/screenshot.sh check/build x11.png check/pesan &&
     check/window/qt/screenshot.sh --wayland check/build wayland.png /usr/bin/pesan' \
    >"$output/install.log" 2>&1 || fail "installing or starting the package failed: $(tail -20 "$output/install.log")"
for display in x11 wayland; do
    cp "$package_root/root/$display.png" "$output/installed-$display.png"
    shows_the_window "$output/installed-$display.png" ||
        fail "the installed program's screenshot on $display does not show the window"
done

begin "the installed program draws its fields as the build does under the tests' fonts"
at_one_minute "$output/pesan" "$build_dir/pesan"
"$source_dir/window/qt/screenshot.sh" "$build_dir" "$output/build-x11.png" "$output/pesan" \
    >"$output/build-screenshot.log" 2>&1 || fail "the build's screenshot failed: $(tail -5 "$output/build-screenshot.log")"
read -r built_x built_y < <("$skin_check" locate "$output/build-x11.png" "$skin")
read -r installed_x installed_y < <("$skin_check" locate "$output/installed-x11.png" "$skin")
# The time field, which holds text; the message field is empty, with the caret blinking.
while read -r name left top width height; do
    [[ $name == TxtWaktu ]] || continue
    differing=$("$skin_check" differ "$output/build-x11.png" "$((built_x + left)),$((built_y + top)),$width,$height" \
        "$output/installed-x11.png" "$((installed_x + left)),$((installed_y + top)),$width,$height")
    ((differing == 0)) || fail "$name shows $differing pixels otherwise than the build's"
done < <("$skin_check" layout)

# What passed leaves nothing behind but its logs and screenshots.
rm -rf "$root" "$package_root" "$output/fresh.tar"
echo "The fresh machines ran ./run.sh and the installed package"
