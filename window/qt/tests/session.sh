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

# pesan_start [NAME=VALUE...] [-- WRAPPER...]: starts the program with that environment (and
# through that wrapper) and waits for its window; sets pesan_pid and pesan_window. Anything it
# prints goes to pesan.log.
pesan_start() {
    local environment=()
    while (($#)) && [[ $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    (($#)) && shift
    env "${environment[@]}" "$@" "$PESAN" >>"$work/pesan.log" 2>&1 </dev/null &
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

# pointer_to X Y WX WY: moves the pointer to X,Y, by way of the pixel beside it, until the
# window's corner is at WX,WY. A move that a window manager starts only follows motion that
# comes after it has begun, so one motion alone may be too early.
pointer_to() {
    xdotool mousemove "$(($1 - 1))" "$2" mousemove "$1" "$2"
    at_origin "$pesan_window" "$3" "$4"
}

# drag BUTTON PX PY DX DY MOVES: a drag from picture pixel PX,PY by DX,DY in two steps; MOVES
# says whether the window is to follow it. Openbox, when busy, now and then misses the request
# to move (its pointer grab loses a race with the program's ungrab), and the window stays put
# as under a real mouse; a user presses again, and so does this, twice at most.
drag() {
    local button=$1 px=$2 py=$3 dx=$4 dy=$5 moves=$6 x y sx sy try
    read -r x y < <(window_origin "$pesan_window")
    read -r sx sy < <(on_screen "$px" "$py")
    if ! $moves; then
        xdotool mousemove "$sx" "$sy" mousedown "$button" \
            mousemove "$((sx + dx / 2))" "$((sy + dy / 2))" mousemove "$((sx + dx))" "$((sy + dy))" \
            mouseup "$button"
        return
    fi
    for try in 1 2 3; do
        xdotool mousemove "$sx" "$sy" mousedown "$button"
        if xsession_wait 5 pointer_to "$((sx + dx / 2))" "$((sy + dy / 2))" \
            "$((x + dx / 2))" "$((y + dy / 2))" 2>/dev/null; then
            break
        fi
        xdotool mouseup "$button"
        at_origin "$pesan_window" "$x" "$y" ||
            fail "button $button at $px,$py: the window went to $(window_origin "$pesan_window")"
        ((try < 3)) || fail "button $button at $px,$py: the window did not follow, three times"
        echo "note: button $button at $px,$py: the window did not follow; pressing again" >&2
    done
    xsession_wait 10 pointer_to "$((sx + dx))" "$((sy + dy))" "$((x + dx))" "$((y + dy))" ||
        fail "button $button at $px,$py: the window is at $(window_origin "$pesan_window")," \
            "not moved by $dx,$dy"
    xdotool mouseup "$button"
}

# skips_taskbar WINDOW: the window manager keeps the window out of the taskbar and the pager.
skips_taskbar() {
    local state
    state=$(xprop -id "$1" _NET_WM_STATE)
    [[ $state == *_NET_WM_STATE_SKIP_TASKBAR* && $state == *_NET_WM_STATE_SKIP_PAGER* ]]
}

has_focus() {
    [[ "$(xdotool getwindowfocus)" == "$1" ]]
}

# click_on X,Y,W,H: a left click in the middle of a control.
click_on() {
    local px py
    read -r px py < <(centre_of "$1")
    read -r px py < <(on_screen "$px" "$py")
    xdotool mousemove "$px" "$py" click 1
}

# field_look NAME X,Y,W,H: a screenshot of a control, saved as NAME.png.
field_look() {
    local x y w h ox oy
    IFS=, read -r x y w h <<<"$2"
    read -r ox oy < <(window_origin "$pesan_window")
    xsession_screenshot "$work/screen.png"
    convert "$work/screen.png" -crop "${w}x${h}+$((ox + x))+$((oy + y))" +repage "$work/$1.png"
}

# looks_apart A B: how many pixels differ between two screenshots of field_look.
looks_apart() {
    compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}

same_look() {
    [[ "$(looks_apart "$1" "$2")" == 0 ]]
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
