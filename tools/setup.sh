#!/usr/bin/env bash
# Installs the Debian 12 packages that running or testing the program needs; quick and silent
# when they are all there.  Usage: tools/setup.sh run|test
set -euo pipefail

build=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev)
# The announcement's sound: libcanberra, its way to the sound server, the theme; GSettings for
# the desktop's setting.
linux_window=(qt6-base-dev qt6-base-private-dev qt6-wayland libgl-dev libxcb1-dev libx11-dev libwayland-dev
              plasma-wayland-protocols fonts-wine fonts-dejavu-core
              libcanberra-dev libcanberra-pulse sound-theme-freedesktop libglib2.0-dev)
headless_run=(xvfb imagemagick)
# The harness is pytest on Debian's Python; it finds the Linux program's controls over AT-SPI.
# PulseAudio's server and its recorder hear the announcement; dconf holds the desktop's setting.
# Orca, a screen reader, says what it would speak in its debug log.
linux_tests=(libx11-dev xdotool x11-utils x11-xserver-utils openbox faketime weston desktop-file-utils
             xclip tzdata procps python3 python3-pytest python3-xlib python3-gi gir1.2-atspi-2.0
             at-spi2-core dbus-daemon dbus-bin pulseaudio pulseaudio-utils dconf-cli
             dconf-gsettings-backend gsettings-desktop-schemas orca)
# Input methods the tests type through, each of the test's own: ibus with its Hangul engine
# (Qt's own ibus plugin talks to it), fcitx5 with pinyin, its full-width module and its Qt 6
# plugin.
input_methods=(ibus ibus-hangul fcitx5 fcitx5-chinese-addons fcitx5-module-fullwidth
               fcitx5-frontend-qt6)
# The desktops the tests meet, each nested on Xvfb with its Xwayland; KWin's title bars are
# Breeze's, as on KDE Plasma. dbus for KWin's and mutter's session bus, util-linux for the
# sessions' private namespaces.
desktops=(mutter kwin-wayland kwin-style-breeze sway xwayland dbus-daemon dbus-bin util-linux python3)
# The shells the tests read the lists of: GNOME Shell, with GNOME's settings daemon for X
# programs (the scale it tells them), mount for its private system bus; Plasma's shell with its
# panel and task manager (plasma-desktop's), and the activity manager it needs, Tesseract's OCR
# for KWin's window switcher, read from the screen; waybar on sway; xfce4-panel on openbox.
shells=(gnome-shell gnome-settings-daemon mount x11-utils python3-gi
        plasma-desktop plasma-workspace-wayland kactivitymanagerd tesseract-ocr tesseract-ocr-eng
        waybar xfce4-panel openbox)
artwork=(librsvg2-bin python3)
packaging=(dpkg-dev file lintian appstream desktop-file-utils man-db unzip)
# The C++ style check reads the tracked sources' list from git and formats them with the
# committed .clang-format.
style=(clang-format git)
# A newcomer's fresh machine, made and entered by the tests.
fresh_machine=(mmdebstrap git)
# libxfixes3:i386, which Wine only recommends, lets Wine follow the X clipboard as it changes;
# without it Wine polls, and a paste just after another program had taken the clipboard was
# seen to wait for ever. Wine sees an X server's monitors only through the 32-bit libXrandr
# (with libXrender) and libXinerama; the monitors' tests switch real RandR outputs of Xorg's
# dummy driver off and on, as Wine ignores Xvfb's monitors.
windows_program=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest
                 wine wine32:i386 libxfixes3:i386 libxrandr2:i386 libxrender1:i386 libxinerama1:i386
                 xserver-xorg-core xserver-xorg-video-dummy)

case "${1:-}" in
run) wanted=("${build[@]}" "${linux_window[@]}" "${headless_run[@]}") ;;
test) wanted=("${build[@]}" "${linux_window[@]}" "${headless_run[@]}" "${linux_tests[@]}"
              "${input_methods[@]}" "${desktops[@]}" "${shells[@]}" "${artwork[@]}" "${packaging[@]}"
              "${style[@]}" "${fresh_machine[@]}" "${windows_program[@]}") ;;
*) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    [[ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null)" == ii* ]] ||
        missing+=("$package")
done
((${#missing[@]})) || exit 0

needs_i386=false
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    needs_i386=true
fi

if ((EUID != 0)); then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    $needs_i386 && echo "  dpkg --add-architecture i386" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
$needs_i386 && dpkg --add-architecture i386
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
