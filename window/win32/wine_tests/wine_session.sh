# shellcheck shell=bash
# Functions for the scripts that run the Windows programs under Wine on a fresh Xvfb.
# Source it from bash; CTest sets WINEPREFIX (the build folder's shared prefix), WINEDEBUG,
# WINEDLLOVERRIDES, XSESSION_SH and XSESSION_BACKDROP.

# wine_require_program FILE: a win32 build that was never made is a skip (77), not a failure.
wine_require_program() {
    if [[ ! -f $1 ]]; then
        echo "SKIPPED: $1 is not built; build the win32 preset first" \
             "(cmake --preset win32 && cmake --build --preset win32), or point" \
             "PESAN_WIN32_BUILD_DIR at a win32 build folder" >&2
        exit 77
    fi
    if ! command -v wine >/dev/null; then
        echo "wine is not installed; tools/setup.sh test installs it" >&2
        exit 1
    fi
}

# wine_session_stop: every Wine process of the prefix goes first, then the X server. It keeps
# the script's exit status.
wine_session_stop() {
    set +e
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    xsession_stop
}

# wine_session_start [xsession_start options]: a fresh X server, stopped with everything of the
# prefix when the script ends.
wine_session_start() {
    # shellcheck source=/dev/null
    source "$XSESSION_SH"
    xsession_start "$@" || exit 1
    trap wine_session_stop EXIT
}
