# Helpers for the tests that drive the real program on a virtual X server; sourced by bash.
# Expects XSESSION, PESAN, SKIN_CHECK and SKIN in the environment (the CTest tests set them).
source "$XSESSION"

# The controls' places in the picture: x, y, width, height at 96 dpi.
TXT_PESAN=120,152,113,19
TXT_WAKTU=120,192,113,19
TB_START=112,224,81,25
LABEL1=288,152,33,33
CONTROLS=("$TXT_PESAN" "$TXT_WAKTU" "$TB_START" "$LABEL1")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# visible_window TITLE: the id of a mapped window with exactly that title.
visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .
}

is_unmapped() {
    xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'
}

# pesan_start [NAME=VALUE...]: starts the program with that environment and waits for its
# window; sets pesan_pid and pesan_window. Anything it prints goes to pesan.log.
pesan_start() {
    env "$@" "$PESAN" >>"$work/pesan.log" 2>&1 &
    pesan_pid=$!
    xsession_wait 30 visible_window Form1 || fail "the window Form1 did not appear"
    pesan_window=$(visible_window Form1)
}

# window_origin WINDOW: "X Y" of the window's top-left corner on the screen.
window_origin() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y"
}

window_size() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$WIDTH $HEIGHT"
}

at_origin() {
    [[ "$(window_origin "$1")" == "$2 $3" ]]
}

# on_screen PX PY [SCALE]: where a picture pixel of the window is on the screen.
on_screen() {
    local scale=${3:-1} x y
    read -r x y < <(window_origin "$pesan_window")
    echo "$((x + $1 * scale + scale / 2)) $((y + $2 * scale + scale / 2))"
}

# centre_of X,Y,W,H: the middle of a control, in picture pixels.
centre_of() {
    local x y w h
    IFS=, read -r x y w h <<<"$1"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# The places skin_check picks: keyed_x/y, opaque_x/y, near_white_x/y.
read_probes() {
    local kind x y
    while read -r kind x y; do
        case $kind in
        keyed) keyed_x=$x keyed_y=$y ;;
        opaque) opaque_x=$x opaque_y=$y ;;
        near-white) near_white_x=$x near_white_y=$y ;;
        esac
    done < <("$SKIN_CHECK" probes "$SKIN" "${CONTROLS[@]}")
    [[ -n ${keyed_x:-} && ${keyed_x} != none && -n ${opaque_x:-} ]] ||
        fail "the picture has no keyed-out or no drawn patch to probe"
}

# session_start [xsession_start's options]: a fresh X server, stopped with all the test started
# when the script ends, whatever its status (KEEP=1 keeps the screenshots and the log).
session_start() {
    xsession_start "$@" || fail "the X session did not start"
    trap session_end EXIT
}
session_end() {
    local status=$?
    set +e # a helper that already ended is no failure of the test
    xsession_stop
    [[ -n ${KEEP:-} ]] && echo "kept $work" >&2 || rm -rf "$work"
    exit "$status"
}

work=$(mktemp -d)
