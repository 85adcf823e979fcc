#!/usr/bin/env bash
# Runs a Windows test program under Wine: the cross build's emulator for CTest. The build
# folder's Wine prefix is made on first use and serves one program at a time. With --wm the
# program gets a fresh Xvfb with a window manager, as on a desktop, and a Wine server of its
# own; listing a GoogleTest program's tests needs no display. Programs without a display share
# one Wine server, which --end ends (CTest's cleanup of the run).
# Usage: wine_run.sh PREFIX [--wm] [PROGRAM.exe [ARGUMENT...]]   (no program: only the prefix)
#        wine_run.sh PREFIX --end
set -uo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=  # no Mono or Gecko dialogs
shift
display=false end=false
case ${1:-} in
--wm) display=true && shift ;;
--end) end=true && shift ;;
esac
command -v wine >/dev/null || { echo "wine is not installed; tools/setup.sh test installs it" >&2; exit 1; }

# Ending one program's session ends every Wine process of the prefix, so one at a time. What
# may outlive this script (wineserver lingers) never holds the lock: 9>&-.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
stop_wine() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
}
# A server that ends by itself once idle may end just as the next program connects to it
# ("recvmsg: Connection reset by peer"): so the server is started here, to stay until stopped.
# One already running (status 2) is kept.
start_wine() {
    local status
    wineserver -p </dev/null >/dev/null 2>&1 9>&-
    status=$?
    ((status == 0 || status == 2))
}
if $end; then
    stop_wine
    exit 0
fi

unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "Making the Wine prefix $WINEPREFIX ($(wine --version))" >&2
    { wineboot --init 9>&- && wineserver -w; } || exit 1
fi
(($#)) || exit 0

if [[ " $* " == *" --gtest_list_tests "* ]]; then
    # CTest lists the tests even when it runs none, and then ends no server: nothing may stay.
    display=false
    trap stop_wine EXIT
fi
if $display; then
    # What ran before, without a display, must not serve this program's windows.
    stop_wine
    # A bare Xvfb and openbox, as the end-to-end tests' sessions have; their harness wants the
    # Linux build's tools, which a cross build has not.
    displayfd=$(mktemp -u) && mkfifo "$displayfd" || exit 1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$displayfd" \
        >/dev/null 2>&1 </dev/null 9>&- &
    xvfb=$! openbox=""
    trap 'stop_wine; kill $openbox $xvfb 2>/dev/null; wait' EXIT
    read -r -t 60 number <"$displayfd" || { echo "Xvfb did not start" >&2; exit 1; }
    rm -f "$displayfd"
    export DISPLAY=:$number
    # Openbox runs its startup command once it manages windows: one mapped before that, though
    # after it names itself the window manager, may stay unmapped for good.
    ready=$(mktemp -u)
    openbox --sm-disable --startup "touch '$ready'" >/dev/null 2>&1 </dev/null 9>&- &
    openbox=$!
    for _ in {1..600}; do
        [[ -e $ready ]] && break
        sleep 0.1
    done
    rm -f "$ready"
fi
start_wine || { echo "the Wine server did not start" >&2; exit 1; }
# Wine's own processes outlive the program and keep its stderr open, which would keep CTest
# waiting for them; so the program's stderr is passed on when it ends.
errors=$(mktemp)
wine "$@" 2>"$errors" 9>&-
status=$?
cat "$errors" >&2
rm -f "$errors"
exit "$status"
