# shellcheck shell=bash
# The end-to-end test kit. A test script sources it (after set -euo pipefail) and drives one of
# the two programs, the Linux build/pesan or pesan.exe under Wine, on a display server of its
# own as a user would: real clicks and keys, the screen read back from screenshots.
#
# A test is the road the user takes, in named steps, each printed as it begins:
#
#     step "the window opens centred"
#     is_centred "$window" || fail "the window is at $(window_origin "$window")"
#
# fail ends the test: it names the step and what was seen, takes a screenshot, prints the
# program's output and keeps the test's folder (screenshots, logs), whose name it prints. A test
# that passes removes its folder. Helpers print what they find, for `read -r x y < <(...)`.
#
# The environment, which pesan_add_e2e_test sets for the tests (a tool such as screenshot.sh sets
# E2E_BUILD, the build folder, instead, and the kit finds the rest there):
#   E2E_PROGRAM     qt or win32: which program program_start starts
#   E2E_EXE         that program: build/pesan, or build-win32/pesan.exe (missing: a skip, 77)
#   E2E_SKIN        the skin picture
#   E2E_SKIN_CHECK  E2E_BACKDROP  E2E_DESKTOP_BACKDROP  E2E_TEXT_WIDTH: the kit's tools
#   E2E_OUTPUT      the test's folder (default: a new temporary one)

if [[ -n ${E2E_BUILD:-} ]]; then
    : "${E2E_PROGRAM:=qt}" "${E2E_EXE:=$E2E_BUILD/pesan}"
    : "${E2E_SKIN:=$(dirname "${BASH_SOURCE[0]}")/../../assets/skin.bmp}"
    : "${E2E_SKIN_CHECK:=$E2E_BUILD/tools/e2e/skin_check}" "${E2E_BACKDROP:=$E2E_BUILD/tools/e2e/backdrop}"
    : "${E2E_TEXT_WIDTH:=$E2E_BUILD/tools/e2e/text_width}"
    : "${E2E_DESKTOP_BACKDROP:=$E2E_BUILD/tools/e2e/desktop_backdrop}"
fi
for _kit_variable in E2E_PROGRAM E2E_EXE E2E_SKIN E2E_SKIN_CHECK E2E_BACKDROP; do
    if [[ -z ${!_kit_variable:-} ]]; then
        echo "kit: $_kit_variable is not set: run the test with ctest, or set E2E_BUILD" >&2
        exit 2
    fi
done

# ---- The two programs: how each starts, and what it leaves behind. -----------------------------

case $E2E_PROGRAM in
qt)
    _kit_command=("$E2E_EXE")
    _kit_program_leftovers() { :; }
    ;;
win32)
    if [[ ! -f $E2E_EXE ]]; then
        echo "SKIPPED: $E2E_EXE is not built; build the win32 preset first" \
            "(cmake --preset win32 && cmake --build --preset win32), or point" \
            "PESAN_WIN32_BUILD_DIR at a win32 build folder"
        exit 77
    fi
    if ! command -v wine >/dev/null; then
        echo "wine is not installed; tools/setup.sh test installs it" >&2
        exit 1
    fi
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko installer dialogs.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES-mscoree,mshtml=}
    _kit_command=(wine "$E2E_EXE")
    # Every process of the prefix: the program's, and Wine's own services.
    _kit_program_leftovers() {
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    }
    ;;
*)
    echo "kit: E2E_PROGRAM is qt or win32, not $E2E_PROGRAM" >&2
    exit 2
    ;;
esac

# wine_setting KEY NAME TYPE DATA: a value of the Windows user's registry (HKCU\KEY, in the
# prefix), which the Windows program reads from its next start on; the test's end puts back
# what it was.
_kit_wine_settings=()
wine_setting() {
    [[ $E2E_PROGRAM == win32 ]] || fail "wine_setting is for the Windows program"
    local old
    program_stop
    old=$(wine reg query "HKCU\\$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^    $2    $3    //p")
    _kit_wine_settings+=("$1" "$2" "$3" "$old")
    wine reg add "HKCU\\$1" /v "$2" /t "$3" /d "$4" /f >>"$kit_dir/wine-reg.log" 2>&1 ||
        fail "wine reg cannot set $1\\$2 to $4"
    # Read when a process starts; the prefix's processes go, so that every one reads it anew.
    _kit_program_leftovers
}

_kit_wine_settings_back() {
    local i
    for ((i = ${#_kit_wine_settings[@]} - 4; i >= 0; i -= 4)); do
        local key=${_kit_wine_settings[i]} name=${_kit_wine_settings[i + 1]}
        if [[ -n ${_kit_wine_settings[i + 3]} ]]; then
            wine reg add "HKCU\\$key" /v "$name" /t "${_kit_wine_settings[i + 2]}" \
                /d "${_kit_wine_settings[i + 3]}" /f
        else
            wine reg delete "HKCU\\$key" /v "$name" /f
        fi >>"$kit_dir/wine-reg.log" 2>&1
    done
    ((${#_kit_wine_settings[@]} == 0)) || _kit_program_leftovers
    _kit_wine_settings=()
}

# wine_dpi DPI: the Windows program is given DPI (Wine's LogPixels) from its next start on, and
# the kit lays the window out at it.
wine_dpi() {
    wine_setting 'Control Panel\Desktop' LogPixels REG_DWORD "$1"
    kit_dpi "$1"
}

# wine_colour NAME "R G B": a system colour (HKCU\Control Panel\Colors: Hilight, HilightText,
# Background, Scrollbar...) from the Windows program's next start on.
wine_colour() {
    wine_setting 'Control Panel\Colors' "$1" REG_SZ "$2"
}

# ---- The test's folder, its steps and its end. --------------------------------------------------

if [[ -n ${E2E_OUTPUT:-} ]]; then
    kit_dir=$E2E_OUTPUT
    rm -rf "$kit_dir"
    mkdir -p "$kit_dir"
else
    kit_dir=$(mktemp -d)
fi

_kit_step=""
_kit_steps=0
_kit_failed=false
_kit_error=""

# step TEXT: what the user does or sees next.
step() {
    _kit_step=$1
    _kit_steps=$((_kit_steps + 1))
    echo "step $_kit_steps: $1"
}

note() {
    echo "  note: $*"
}

# skip WHY: ends the test as skipped (77), saying why.
skip() {
    echo "SKIPPED: $*"
    exit 77
}

# fail WHAT_WAS_SEEN: ends the test.
fail() {
    _kit_failed=true
    if ((_kit_steps)); then
        echo "FAIL at step $_kit_steps ($_kit_step): $*" >&2
    else
        echo "FAIL before the first step: $*" >&2
    fi
    if ((${#_kit_later[@]})); then
        printf '  (and earlier at %s)\n' "${_kit_later[@]}" >&2
    fi
    _kit_record_failure
    exit 1
}

# fail_later WHAT_WAS_SEEN: a failure that the rest of the road does not hang on: the test goes
# on, to find what else is wrong, and fails at its end. The screen is kept as failure-STEP.png.
_kit_later=()
fail_later() {
    _kit_later+=("step $_kit_steps ($_kit_step): $*")
    echo "FAIL at step $_kit_steps ($_kit_step), going on: $*" >&2
    if [[ -n $_kit_screenshot_with ]]; then
        screenshot "$kit_dir/failure-$_kit_steps.png" 2>/dev/null || true
    fi
}

# What a failure keeps: the screen at that moment, the windows, the program's output.
_kit_record_failure() {
    set +e
    if [[ -n $_kit_screenshot_with ]] && screenshot "$kit_dir/failure.png" 2>/dev/null; then
        echo "The screen at the failure: $kit_dir/failure.png" >&2
    fi
    [[ -n $_kit_windows_with && -n ${DISPLAY:-} ]] && xwininfo -root -tree >>"$kit_dir/windows.txt" 2>&1
    if [[ -n $_kit_program ]] && ! program_running; then
        local status=0
        wait "$_kit_program" || status=$?
        echo "The program had ended, with status $status." >&2
        _kit_program=""
    fi
    if [[ -s $kit_dir/program.log ]]; then
        echo "The program's output ($kit_dir/program.log):" >&2
        sed 's/^/  | /' "$kit_dir/program.log" >&2
    elif ((_kit_starts)); then
        echo "The program printed nothing." >&2
    fi
}

_kit_end() {
    local status=$?
    set +e
    trap - ERR
    if ((status != 0 && status != 77)) && ! $_kit_failed; then
        echo "FAIL at step $_kit_steps ($_kit_step): ${_kit_error:-the script ended with status $status}" >&2
        _kit_record_failure
    elif ((status == 0 && ${#_kit_later[@]})); then
        echo "FAIL: the road went to its end, but ${#_kit_later[@]} of its checks failed:" >&2
        printf '  at %s\n' "${_kit_later[@]}" >&2
        _kit_record_failure
        status=1
    fi
    program_stop
    [[ $E2E_PROGRAM == win32 ]] && _kit_wine_settings_back
    _kit_session_stop
    if ((status == 0 || status == 77)); then
        ((status || !_kit_steps)) || echo "PASS: $_kit_steps steps"
        rm -rf "$kit_dir"
    else
        echo "Screenshots and logs kept in $kit_dir" >&2
    fi
    exit "$status"
}
trap _kit_end EXIT
trap '_kit_error="\`$BASH_COMMAND\` failed with status $? (line $LINENO)"' ERR

# wait_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails (status 1)
# when that takes longer.
wait_until() {
    local deadline=$((${EPOCHREALTIME/[.,]/} + $1 * 1000000))
    shift
    until "$@" >/dev/null 2>&1; do
        ((${EPOCHREALTIME/[.,]/} < deadline)) || return 1
        sleep 0.1
    done
}

# ---- The layout, from the one table both windows are built from. -------------------------------
#
# Places are in pixels of the picture, as it is drawn at 96 dpi. A window laid out at another
# dpi (kit_dpi) shows each of them where the layout scales it; on_screen, click_at, field_look
# and shows_picture follow.

_kit_layout=$("$E2E_SKIN_CHECK" layout) || exit 2
_kit_probes=$("$E2E_SKIN_CHECK" probes "$E2E_SKIN") || exit 2
_kit_dpi=96
_kit_dpi_layout=$_kit_layout

# kit_dpi DPI: the window is laid out at DPI from now on (the Windows program: wine_dpi).
kit_dpi() {
    _kit_dpi=$1
    _kit_dpi_layout=$("$E2E_SKIN_CHECK" layout --dpi "$1") || fail "skin_check layout --dpi $1 failed"
}

# window_place NAME: "LEFT TOP WIDTH HEIGHT" of the client area or a control in the window's
# own pixels, at its dpi.
window_place() {
    awk -v name="$1" '$1 == name { print $2, $3, $4, $5; found = 1 } END { exit !found }' \
        <<<"$_kit_dpi_layout"
}

# place NAME: "LEFT TOP WIDTH HEIGHT" of FmPesan (the client area) or of a control, in pixels
# of the picture.
place() {
    awk -v name="$1" '$1 == name { print $2, $3, $4, $5; found = 1 } END { exit !found }' \
        <<<"$_kit_layout"
}

# rect NAME: the same as LEFT,TOP,WIDTH,HEIGHT.
rect() {
    place "$1" | tr ' ' ,
}

# centre_of NAME: "X Y", the middle of a control.
centre_of() {
    local x y w h
    read -r x y w h < <(place "$1")
    echo "$((x + w / 2)) $((y + h / 2))"
}

# probe keyed|opaque|near-white: "X Y", a pixel of the picture of that kind away from the
# controls (skin_check probes); fails if the picture has none.
probe() {
    awk -v kind="$1" '$1 == kind && $2 != "none" { print $2, $3; found = 1 } END { exit !found }' \
        <<<"$_kit_probes"
}

# ---- Display sessions. ---------------------------------------------------------------------------
#
# kit_session KIND [--wm] [--backdrop RRGGBB] [--size WxH] [--no-alpha-visual] starts a display
# server of the test's own, stopped with everything the test started when it ends:
#   xvfb    a virtual X server; --wm adds a window manager (openbox); --no-alpha-visual leaves
#           out the Composite extension and with it the visuals with alpha, as older servers do
#   weston  weston's headless compositor, on Wayland
# (The desktops' compositors are sessions of the pytest harness: pesan_e2e/desktops.py.)
# A session of another kind is a function _kit_start_KIND SIZE WM BACKDROP that starts its
# server, exports what a program needs to reach it, and sets _kit_screenshot_with (a function
# that saves the screen as a PNG) and _kit_windows_with (x11 where windows can be looked up
# with X11's tools, empty where the compositor keeps them to itself).

_kit_pids=()
_kit_screenshot_with=""
_kit_windows_with=""
_kit_backdrop=""
_kit_size=""
_kit_xvfb_options=()

kit_session() {
    local kind=$1 wm=false backdrop="" size=1280x1024
    shift
    while (($#)); do
        case $1 in
        --wm) wm=true ;;
        --backdrop) backdrop=$2 && shift ;;
        --size) size=$2 && shift ;;
        --no-alpha-visual) _kit_xvfb_options+=(-extension Composite) ;;
        *) fail "kit_session: unknown option $1" ;;
        esac
        shift
    done
    declare -F "_kit_start_$kind" >/dev/null || fail "kit_session: no session of the kind $kind"
    _kit_size=$size
    _kit_backdrop=$backdrop
    "_kit_start_$kind" "$size" "$wm" "$backdrop"
}

# screenshot FILE: the whole screen as a PNG.
screenshot() {
    "$_kit_screenshot_with" "$1"
}

# snapshot NAME: a screenshot kept in the test's folder as NAME.png; prints its path.
snapshot() {
    screenshot "$kit_dir/$1.png" && echo "$kit_dir/$1.png"
}

# screen_size: "WIDTH HEIGHT".
screen_size() {
    echo "${_kit_size/x/ }"
}

# visible_window TITLE: the id of a shown window with exactly that title.
visible_window() {
    [[ -n $_kit_windows_with ]] || fail "this session cannot look windows up"
    "_kit_${_kit_windows_with}_visible_window" "$1"
}

# spawn [--out FILE] COMMAND...: a helper of the session, ended with it. Its output goes to
# FILE, by default to a log in the test's folder; it never holds the test's own output open, so
# that a runner waiting for that output is not kept waiting by a leftover.
spawn() {
    local out
    if [[ $1 == --out ]]; then
        out=$2
        shift 2
    else
        out=$kit_dir/$(basename "$1").log
    fi
    "$@" >>"$out" 2>&1 </dev/null &
    _kit_pids+=($!)
}

_kit_session_stop() {
    local pid
    for pid in "${_kit_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${_kit_pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    _kit_pids=()
}

_kit_start_xvfb() {
    local size=$1 wm=$2 backdrop=$3 number
    # Xvfb picks a free display itself and writes its number to the pipe.
    mkfifo "$kit_dir/displayfd"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "${_kit_xvfb_options[@]}" \
        3>"$kit_dir/displayfd" >"$kit_dir/xvfb.log" 2>&1 </dev/null &
    _kit_pids+=($!)
    read -r -t 60 number <"$kit_dir/displayfd" || fail "Xvfb did not start"
    export DISPLAY=:$number
    unset WAYLAND_DISPLAY
    _kit_screenshot_with=_kit_x11_screenshot
    _kit_windows_with=x11

    if $wm; then
        # It runs its startup command once it manages windows: one mapped before that, though
        # after it names itself the window manager, may stay unmapped for good.
        spawn openbox --sm-disable --startup "touch '$kit_dir/openbox-ready'"
        wait_until 60 test -e "$kit_dir/openbox-ready" || fail "the window manager did not start"
    fi
    if [[ -n $backdrop ]]; then
        # It prints its window's id once it shows.
        spawn --out "$kit_dir/backdrop.id" "$E2E_BACKDROP" "$backdrop"
        wait_until 60 test -s "$kit_dir/backdrop.id" || fail "the backdrop did not show"
    fi
}

_kit_start_weston() {
    local size=$1 wm=$2 backdrop=$3
    $wm && fail "weston is its own window manager: no --wm"
    export XDG_RUNTIME_DIR=$kit_dir/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    cat >"$kit_dir/weston.ini" <<INI
[shell]
background-color=0xff${backdrop:-000000}
panel-position=none
INI
    # --debug lets weston-screenshooter take screenshots.
    spawn weston --backend=headless-backend.so --use-pixman --debug --width="${size%x*}" \
        --height="${size#*x}" --socket=pesan-test --config="$kit_dir/weston.ini"
    wait_until 30 test -S "$XDG_RUNTIME_DIR/pesan-test" || fail "weston did not start"
    export WAYLAND_DISPLAY=pesan-test QT_QPA_PLATFORM=wayland
    unset DISPLAY
    _kit_screenshot_with=_kit_weston_screenshot
    _kit_windows_with=""
}

_kit_weston_screenshot() {
    local shots=$kit_dir/screenshooter
    rm -rf "$shots" && mkdir "$shots"
    (cd "$shots" && weston-screenshooter) >/dev/null 2>&1 || return 1
    mv "$shots"/wayland-screenshot-*.png "$1"
}

# backdrop_window: the backdrop's X window id.
backdrop_window() {
    cat "$kit_dir/backdrop.id"
}

# ---- The program. ---------------------------------------------------------------------------------

_kit_program=""
_kit_starts=0

# program_start [NAME=VALUE...] [-- WRAPPER...]: starts the program with that environment and
# through that wrapper (faketime ...). Its output goes to program.log in the test's folder.
program_start() {
    local environment=()
    while (($#)) && [[ $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    (($#)) && shift
    _kit_starts=$((_kit_starts + 1))
    echo "--- start $_kit_starts: ${environment[*]} $* ${_kit_command[*]}" >>"$kit_dir/program.log"
    # In a process group of its own, so that stopping it stops what a wrapper started too.
    setsid env "${environment[@]}" "$@" "${_kit_command[@]}" \
        >>"$kit_dir/program.log" 2>&1 </dev/null &
    _kit_program=$!
}

# A clock for the program that the test sets while it runs: program_start "${faked_clock[@]}",
# then set_faked_clock "YYYY-MM-DD hh:mm:ss" (local time) whenever the program's clock is to
# read that time, from then on running at the real pace. Monotonic time, which timers use, stays
# real.
_kit_faked_clock_file=$kit_dir/faked-clock
faked_clock=(LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
    FAKETIME_TIMESTAMP_FILE="$_kit_faked_clock_file" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1)

set_faked_clock() {
    local target now offset
    target=$(date -d "$1" +%s) || fail "set_faked_clock: no time $1"
    now=$(date +%s)
    offset=$((target - now))
    # Replaced whole, so that the program never reads half a line.
    echo "$( ((offset < 0)) || echo +)$offset" >"$_kit_faked_clock_file.new"
    mv "$_kit_faked_clock_file.new" "$_kit_faked_clock_file"
}

program_running() {
    [[ -n $_kit_program ]] && kill -0 "$_kit_program" 2>/dev/null
}

# program_window [SECONDS]: the id of the program's window, once it shows (within 30 s); fails
# at once if the program ends first.
program_window() {
    local deadline=$((${EPOCHREALTIME/[.,]/} + ${1:-30} * 1000000))
    until visible_window Form1; do
        program_running || return 1
        ((${EPOCHREALTIME/[.,]/} < deadline)) || return 1
        sleep 0.1
    done
}

# program_ends_with STATUS [SECONDS]: the program ends by itself, within 20 s, with that status.
program_ends_with() {
    local expected=$1 seconds=${2:-20} status=0
    wait_until "$seconds" eval '! program_running' ||
        fail "the program is still running $seconds s later"
    wait "$_kit_program" || status=$?
    _kit_program=""
    ((status == expected)) || fail "the program ended with status $status, not $expected"
}

# program_stop: ends the program, and what it left behind.
program_stop() {
    if [[ -n $_kit_program ]]; then
        kill -- "-$_kit_program" 2>/dev/null
        # Killed, it ends with a status of its own, which under set -e would end the test.
        wait "$_kit_program" 2>/dev/null || true
        # libfaketime (and its faketime wrapper) names its shared memory by the process id and
        # removes it only at a normal exit: a later program given the same id would not start.
        rm -f "/dev/shm/faketime_shm_$_kit_program" "/dev/shm/sem.faketime_sem_$_kit_program"
        _kit_program=""
    fi
    _kit_program_leftovers || true
}

# ---- Windows, by the ids that visible_window gives. ---------------------------------------------
#
# On X11 with X11's tools. session_tells says what can be seen.

# _kit_input XDOTOOL_ARGUMENTS...: the pointer and the keyboard, as a user's, to the session.
_kit_input() {
    xdotool "$@"
}

_kit_window_query() {
    local query=$1
    shift
    declare -F "_kit_${_kit_windows_with}_$query" >/dev/null ||
        fail "this session cannot tell a window's ${query//_/ }"
    "_kit_${_kit_windows_with}_$query" "$@"
}

# session_tells WHAT: whether the session lets the test see it:
#   focus     which window has the keyboard
#   taskbar   whether a window is out of the task list (X11: what the window asks for)
#   stacking  which window is in front
#   boxes     the place and size of windows other than the program's
session_tells() {
    local with=$_kit_windows_with
    case $1 in
    focus | boxes | taskbar) [[ $with == x11 ]] ;;
    stacking) [[ $with == x11 ]] && _kit_x11_stacking_known ;;
    *) fail "session_tells: nothing called $1" ;;
    esac
}

window_geometry() { _kit_window_query window_geometry "$@"; }
frame_geometry() { _kit_window_query frame_geometry "$@"; }
has_focus() { _kit_window_query has_focus "$@"; }
is_unmapped() { _kit_window_query is_unmapped "$@"; }
skips_taskbar() { _kit_window_query skips_taskbar "$@"; }
is_frontmost() { _kit_window_query is_frontmost "$@"; }

# focused_window: what has the keyboard, for a failure's report.
focused_window() { _kit_window_query focused_window; }

# ---- Windows on X11 (xdotool, xprop, xwininfo), by their ids. -------------------------------------

_kit_x11_screenshot() {
    import -window root "$1"
}

_kit_x11_visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | awk 'NR == 1 { print } END { exit !NR }'
}

# window_geometry WINDOW: "X Y WIDTH HEIGHT" on the screen, without the window manager's frame.
# (xdotool's position of a framed window is off by the frame's top and left.)
_kit_x11_window_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { if (h == "") exit 1; print x + 0, y + 0, w + 0, h + 0 }'
}

# frame_geometry WINDOW: "X Y WIDTH HEIGHT" on the screen with the window manager's frame, its
# title bar included (_NET_FRAME_EXTENTS); without a frame, the window's own.
_kit_x11_frame_geometry() {
    local x y w h left=0 right=0 top=0 bottom=0 extents
    read -r x y w h < <(window_geometry "$1") || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
    if [[ $extents == *=* ]]; then
        IFS=', ' read -r left right top bottom <<<"${extents#*= }"
    fi
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# work_area: "X Y WIDTH HEIGHT" of the screen's area that windows may take, less the panels'
# (_NET_WORKAREA of the current desktop); the whole screen without a window manager.
work_area() {
    local area desktop=0 values
    area=$(xprop -root _NET_WORKAREA 2>/dev/null) || true
    if [[ $area != *=* ]]; then
        echo "0 0 $(screen_size)"
        return
    fi
    desktop=$(xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | awk -F' = ' 'NF == 2 { print $2 }')
    read -r -a values <<<"$(tr -d , <<<"${area#*= }")"
    echo "${values[@]:$((4 * ${desktop:-0})):4}"
}

# lies_within WINDOW X Y WIDTH HEIGHT: the window, with its frame, lies inside that area.
lies_within() {
    local x y w h
    read -r x y w h < <(frame_geometry "$1") || return 1
    ((x >= $2 && y >= $3 && x + w <= $2 + $4 && y + h <= $3 + $5))
}

# panel_at_bottom HEIGHT: a window along the bottom of the screen that keeps that strip for
# itself, as a taskbar does: the work area ends above it. Needs a window manager.
panel_at_bottom() {
    local width height panel
    read -r width height < <(screen_size)
    spawn xmessage -title Panel -geometry "${width}x$1+0+$((height - $1))" " "
    wait_until 10 visible_window Panel || fail "the panel did not show"
    panel=$(visible_window Panel)
    # left right top bottom, then the start and end of each: bottom spans the screen's width.
    xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL \
        "0,0,0,$1,0,0,0,0,0,0,0,$((width - 1))"
    wait_until 10 _kit_work_area_is 0 0 "$width" "$((height - $1))" ||
        fail "the panel did not take the strip: the work area is $(work_area)"
}

_kit_work_area_is() {
    [[ "$(work_area)" == "$*" ]]
}

# lowest_ink WINDOW: "X Y WIDTH HEIGHT" on the screen of the lowest patch drawn in the window,
# as seen now (skin_check lowest-ink): in a message box, its button.
lowest_ink() {
    local x y w h
    read -r x y w h < <(window_geometry "$1") || return 1
    screenshot "$kit_dir/lowest-ink.png" || return 1
    "$E2E_SKIN_CHECK" lowest-ink "$kit_dir/lowest-ink.png" "$x,$y,$w,$h"
}

# window_origin WINDOW: "X Y" of its top-left corner.
window_origin() {
    local x y w h
    read -r x y w h < <(window_geometry "$1") || return 1
    echo "$x $y"
}

# window_size WINDOW: "WIDTH HEIGHT".
window_size() {
    local x y w h
    read -r x y w h < <(window_geometry "$1") || return 1
    echo "$w $h"
}

# window_depth WINDOW: its depth in bits: 32 for a window with alpha.
window_depth() {
    xwininfo -id "$1" 2>/dev/null | awk '/^ *Depth:/ { print $2; found = 1 } END { exit !found }'
}

at_origin() {
    [[ "$(window_origin "$1")" == "$2 $3" ]]
}

# is_centred WINDOW: its middle is within a pixel of the screen's.
is_centred() {
    local x y w h sw sh
    read -r x y w h < <(window_geometry "$1") || return 1
    read -r sw sh < <(screen_size)
    ((2 * x + w - sw <= 2 && sw - 2 * x - w <= 2 && 2 * y + h - sh <= 2 && sh - 2 * y - h <= 2))
}

_kit_x11_is_unmapped() {
    xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'
}

_kit_x11_has_focus() {
    [[ "$(xdotool getwindowfocus)" == "$1" ]]
}

_kit_x11_focused_window() {
    xdotool getwindowfocus
}

# window_state WINDOW: its _NET_WM_STATE.
window_state() {
    xprop -id "$1" _NET_WM_STATE
}

# skips_taskbar WINDOW [--not-pager]: the window asks to stay out of the taskbar and the pager,
# or only out of the taskbar (Wine asks no more for an owned window; Windows has no pager).
_kit_x11_skips_taskbar() {
    local state
    state=$(window_state "$1")
    [[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] &&
        [[ ${2:-} == --not-pager || $state == *_NET_WM_STATE_SKIP_PAGER* ]]
}

# is_frontmost WINDOW: the window manager stacks it above every other window.
_kit_x11_is_frontmost() {
    [[ "$(xprop -root _NET_CLIENT_LIST_STACKING)" == *"$(printf '0x%x' "$1")" ]]
}

_kit_x11_stacking_known() {
    xprop -root _NET_CLIENT_LIST_STACKING | grep -q 'window id'
}

# on_screen WINDOW PX PY [SCALE]: "X Y" on the screen of a pixel of the window's picture: the
# middle of where it is drawn, SCALE times larger, at the kit's dpi.
on_screen() {
    local dpi=$((_kit_dpi * ${4:-1})) x y
    read -r x y < <(window_origin "$1") || return 1
    echo "$((x + ($2 * dpi + dpi / 2) / 96)) $((y + ($3 * dpi + dpi / 2) / 96))"
}

# window_under WINDOW PX PY [SCALE]: moves the pointer onto that pixel of the picture and
# prints the id of the window it is over.
window_under() {
    local x y X Y SCREEN WINDOW
    read -r x y < <(on_screen "$@") || return 1
    _kit_input mousemove "$x" "$y"
    eval "$(xdotool getmouselocation --shell)"
    echo "$WINDOW"
}

# pointer_over TARGET WINDOW PX PY [SCALE]: that pixel of the picture is over the window TARGET.
pointer_over() {
    local target=$1
    shift
    [[ "$(window_under "$@")" == "$target" ]]
}

# click_at WINDOW PX PY [SCALE]: a left click on that pixel of the picture.
click_at() {
    local x y
    read -r x y < <(on_screen "$@") || return 1
    _kit_input mousemove "$x" "$y" click 1
}

# click_on WINDOW NAME [SCALE]: a left click in the middle of a control.
click_on() {
    local px py
    read -r px py < <(centre_of "$2")
    click_at "$1" "$px" "$py" "${3:-}"
}

# point_at WINDOW NAME: the pointer rests on the middle of a control (where there is no window
# manager, X gives the keys to the window under the pointer).
point_at() {
    local x y
    read -r x y < <(centre_of "$2")
    read -r x y < <(on_screen "$1" "$x" "$y")
    _kit_input mousemove "$x" "$y"
}

type_text() {
    _kit_input type --delay 25 "$1"
}

press_keys() {
    _kit_input key "$@"
}

# A Wayland compositor's move (and a nested one's through Xwayland) follows the pointer from
# where it is when the move begins, not from the press: a drag first nudges the pointer by a
# pixel, which the window may then lag behind.
_kit_drag_slack=0

# near_origin WINDOW X Y SLACK: its corner is within SLACK pixels of X,Y.
near_origin() {
    local x y
    read -r x y < <(window_origin "$1") || return 1
    ((x - $2 <= $4 && $2 - x <= $4 && y - $3 <= $4 && $3 - y <= $4))
}

# _kit_pointer_to WINDOW X Y WX WY: moves the pointer to X,Y, by way of the pixel beside it,
# until the window's corner is at WX,WY. A move that a window manager starts only follows
# motion that comes after it has begun, so one motion alone may be too early.
_kit_pointer_to() {
    _kit_input mousemove "$(($2 - 1))" "$3" mousemove "$2" "$3"
    near_origin "$1" "$4" "$5" "$_kit_drag_slack"
}

# drag WINDOW BUTTON PX PY DX DY moves|stays: a drag with that button from a pixel of the
# picture by DX,DY in two steps; the window is to follow it, or to stay (which the caller
# checks). A window manager, when busy, now and then misses the request to move (openbox: its
# pointer grab loses a race with the program's ungrab), and the window stays put as under a real
# mouse; a user presses again, and so does this, twice at most.
drag() {
    local window=$1 button=$2 px=$3 py=$4 dx=$5 dy=$6 x y sx sy try
    read -r x y < <(window_origin "$window")
    read -r sx sy < <(on_screen "$window" "$px" "$py")
    if [[ $7 == stays ]]; then
        _kit_input mousemove "$sx" "$sy" mousedown "$button" \
            mousemove "$((sx + dx / 2))" "$((sy + dy / 2))" mousemove "$((sx + dx))" "$((sy + dy))" \
            mouseup "$button"
        return
    fi
    for try in 1 2 3; do
        _kit_input mousemove "$sx" "$sy" mousedown "$button"
        if ((_kit_drag_slack)); then
            _kit_input mousemove "$((sx + (dx > 0) - (dx < 0)))" "$((sy + (dy > 0) - (dy < 0)))"
            sleep 0.1
        fi
        if wait_until 5 _kit_pointer_to "$window" "$((sx + dx / 2))" "$((sy + dy / 2))" \
            "$((x + dx / 2))" "$((y + dy / 2))"; then
            break
        fi
        _kit_input mouseup "$button"
        near_origin "$window" "$x" "$y" "$_kit_drag_slack" ||
            fail "button $button at $px,$py: the window went to $(window_origin "$window")"
        ((try < 3)) || fail "button $button at $px,$py: the window did not follow, three times"
        note "button $button at $px,$py: the window did not follow; pressing again"
    done
    wait_until 10 _kit_pointer_to "$window" "$((sx + dx))" "$((sy + dy))" "$((x + dx))" "$((y + dy))" ||
        fail "button $button at $px,$py: the window is at $(window_origin "$window"), not moved by $dx,$dy"
    _kit_input mouseup "$button"
}

# ---- The clipboard (xclip). ----------------------------------------------------------------------

# clipboard_holds FILE: the clipboard offers FILE's text (UTF-8), until a program copies.
# Ready when xclip says it owns the clipboard: reading a long text back to see would keep xclip
# busy while the program under test asks for it (Wine then gives up and takes other text).
clipboard_holds() {
    local log
    # A log of its own: a count kept in the shell starts again in each $(...), and a reused log
    # shows an earlier xclip's line before this one owns the clipboard.
    log=$(mktemp "$kit_dir/xclip-XXXXXX.log")
    spawn --out "$log" xclip -quiet -selection clipboard -i "$1"
    wait_until 10 grep -q '^Waiting for selection requests' "$log" ||
        fail "xclip did not take the clipboard: $(cat "$log")"
}

_kit_clipboard_is() {
    cmp -s "$1" <(xclip -o -selection clipboard 2>/dev/null)
}

_kit_clipboard_is_not() {
    ! _kit_clipboard_is "$1"
}

# copied_from WINDOW X Y [FILE]: a click on that point of the window, then ctrl+a ctrl+c; the
# text copied goes to FILE (default: copied.txt in the test's folder), whose name it prints.
# Fails if nothing new reaches the clipboard.
copied_from() {
    local window=$1 x y out=${4:-$kit_dir/copied.txt} marker=$kit_dir/clipboard-marker.txt
    read -r x y < <(window_origin "$window") || return 1
    echo "nothing copied yet $EPOCHREALTIME" >"$marker"
    clipboard_holds "$marker"
    _kit_input mousemove "$((x + $2))" "$((y + $3))" click 1 key ctrl+a ctrl+c
    wait_until 10 _kit_clipboard_is_not "$marker" || return 1
    xclip -o -selection clipboard >"$out" && echo "$out"
}

# words_text BYTES: that many bytes of ordinary words on one line ("lorem12 ipsum13 ..."), the
# last one cut where the count ends.
words_text() {
    awk -v bytes="$1" 'BEGIN {
        split("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor", words)
        for (i = 0; total < bytes; i++) {
            word = words[i % 12 + 1] i " "
            if (total + length(word) > bytes) word = substr(word, 1, bytes - total)
            printf "%s", word
            total += length(word)
        }
    }'
}

# emoji_text COUNT: COUNT emoji of five faces in turn, each two UTF-16 units, in UTF-8.
emoji_text() {
    awk -v count="$1" 'BEGIN {
        # U+1F600 U+1F389 U+1F680 U+1F30D U+1F408
        faces[1] = "\360\237\230\200"; faces[2] = "\360\237\216\211"
        faces[3] = "\360\237\232\200"; faces[4] = "\360\237\214\215"
        faces[5] = "\360\237\220\210"
        for (i = 0; i < count; i++) printf "%s", faces[i % 5 + 1]
    }'
}

# utf16_units FILE: how many UTF-16 units FILE's UTF-8 text is; fails on text that is not UTF-8.
utf16_units() {
    iconv -f UTF-8 -t UTF-16LE "$1" >"$kit_dir/utf16.bin" || return 1
    echo "$(($(wc -c <"$kit_dir/utf16.bin") / 2))"
}

# long_texts FOLDER: the long pastes, beside what a field of 32,767 units keeps of each, cut
# where a whole character ends: words.txt, a mebibyte of words, and words-kept.txt; emoji.txt,
# 20,000 emoji (40,000 units), and emoji-kept.txt.
long_texts() {
    local text
    mkdir -p "$1"
    words_text 1048576 >"$1/words.txt"
    words_text 32767 >"$1/words-kept.txt"
    emoji_text 20000 >"$1/emoji.txt"
    # 16,383 emoji are 32,766 units; the next would end on the limit's far side.
    emoji_text 16383 >"$1/emoji-kept.txt"
    for text in words emoji; do
        [[ "$(utf16_units "$1/$text-kept.txt")" == 3276[67] ]] || fail "the test's own $text are wrong"
    done
    [[ "$(utf16_units "$1/emoji.txt")" == 40000 ]] || fail "the test's own emoji are wrong"
}

# text_summary FILE: its length in UTF-16 units and its last three characters' code points, for
# a failure's message.
text_summary() {
    local units code ending=""
    if ! units=$(utf16_units "$1" 2>/dev/null); then
        echo "not UTF-8 text"
        return
    fi
    for code in $(iconv -f UTF-8 -t UTF-32LE "$1" | tail -c 12 | od -An -tx4); do
        ending+=$(printf ' U+%04X' "$((16#$code))")
    done
    echo "$units units, ending with$ending"
}

# ---- The system's time zone, for the program alone. ----------------------------------------------

# require_zone_changes: skips the test unless the system's zone (/etc/localtime) can be
# changed for the program alone, in a mount namespace of its own: root, unshare and nsenter.
require_zone_changes() {
    ((EUID == 0)) || skip "changing the system's time zone for the program alone needs root"
    if ! command -v unshare >/dev/null || ! command -v nsenter >/dev/null; then
        skip "unshare and nsenter (util-linux) are not installed"
    fi
    [[ -e /etc/localtime ]] || skip "there is no /etc/localtime to put another zone over"
    _kit_zone_file Etc/UTC >/dev/null || skip "there are no zone files (tzdata)"
    # In a namespace of its own, ended at once: nothing outside sees the mount.
    unshare --mount --propagation private \
        mount --bind "$(_kit_zone_file Etc/UTC)" /etc/localtime 2>/dev/null ||
        skip "a private mount namespace was refused (unshare --mount; mount --bind)"
}

_kit_zone_file() {
    [[ -f /usr/share/zoneinfo/$1 ]] && echo "/usr/share/zoneinfo/$1"
}

# program_start_in_zone ZONE [NAME=VALUE...] [-- WRAPPER...]: program_start, in a mount
# namespace of the program's own whose /etc/localtime is ZONE's file (Etc/UTC, Asia/Tokyo).
program_start_in_zone() {
    local file environment=()
    file=$(_kit_zone_file "$1") || fail "there is no zone file for $1"
    shift
    while (($#)) && [[ $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    (($#)) && shift
    # shellcheck disable=SC2016 # for the inner shell
    program_start "${environment[@]}" -- unshare --mount --propagation private -- \
        sh -c 'mount --bind "$1" /etc/localtime && shift && exec "$@"' zone "$file" "$@"
}

# program_zone_becomes ZONE: the system's zone, as the program started by program_start_in_zone
# sees it, becomes ZONE: its file is bound over /etc/localtime in the program's namespace.
program_zone_becomes() {
    local file pid ours
    file=$(_kit_zone_file "$1") || fail "there is no zone file for $1"
    ours=$(readlink /proc/self/ns/mnt)
    # The first of the program's processes (a wrapper may start it) in a namespace other than
    # the test's: never the machine's own /etc/localtime.
    for pid in $(pgrep -g "$_kit_program"); do
        if [[ "$(readlink "/proc/$pid/ns/mnt" 2>/dev/null)" != "$ours" ]]; then
            nsenter --target "$pid" --mount mount --bind "$file" /etc/localtime ||
                fail "could not bind $file over /etc/localtime for the program"
            return
        fi
    done
    fail "the program runs in no mount namespace of its own (program_start_in_zone)"
}

# ---- The screen against the picture (skin_check). ------------------------------------------------

# shows_picture WINDOW|find [SCALE [CONTROL]]: the screen shows the picture where the window is
# (or, with find, wherever the drawing is found), cut to its shape: the backdrop exactly where the
# picture is pure white, the picture's colours elsewhere, anything but the backdrop in the fields;
# with CONTROL (TbStart, Label1), that area has the keyboard and shows its ring. Prints
# skin_check's report; the screenshot stays in the test's folder as screen.png.
shows_picture() {
    local where=$1 scale=${2:-1} ring=() shot=$kit_dir/screen.png origin x y
    [[ -n ${3:-} ]] && ring=(--ring "$(rect "$3")")
    if [[ $where == find ]]; then
        origin=(find)
    else
        read -r x y < <(window_origin "$where") || return 1
        origin=("$x" "$y")
    fi
    screenshot "$shot" || return 1
    "$E2E_SKIN_CHECK" compare "$shot" "$E2E_SKIN" "${_kit_backdrop:?a session with --backdrop}" \
        "${origin[@]}" --dpi $((_kit_dpi * scale)) --field "$(rect TxtPesan)" --field "$(rect TxtWaktu)" \
        "${ring[@]}"
}

# field_look WINDOW NAME LABEL: a screenshot, LABEL.png in the test's folder, with the place of
# a control on it: prints "FILE X,Y,W,H" for field_changes.
field_look() {
    local x y px py pw ph
    read -r x y < <(window_origin "$1") || return 1
    read -r px py pw ph < <(window_place "$2")
    screenshot "$kit_dir/$3.png" || return 1
    echo "$kit_dir/$3.png $((x + px)),$((y + py)),$pw,$ph"
}

# field_changes LOOK LOOK: how many pixels of the control differ between two field_looks.
field_changes() {
    local before before_part after after_part
    read -r before before_part <<<"$1"
    read -r after after_part <<<"$2"
    "$E2E_SKIN_CHECK" differ "$before" "$before_part" "$after" "$after_part"
}

# field_ink WINDOW NAME: how many pixels of a field, on the screen now, are not its background:
# its text and caret.
field_ink() {
    local shot part
    read -r shot part < <(field_look "$1" "$2" field) || return 1
    "$E2E_SKIN_CHECK" ink "$shot" "$part"
}

# field_lightest WINDOW NAME [WIDTH]: "X Y RRGGBB", the lightest pixel of a field on the screen
# now, or of its first WIDTH pixels of the picture (X Y in the window's own pixels): with its
# text selected there, a stroke of a selected letter.
field_lightest() {
    local shot part x y w h lx ly colour
    read -r shot part < <(field_look "$1" "$2" lightest) || return 1
    if (($# > 2)); then
        IFS=, read -r x y w h <<<"$part"
        part=$x,$y,$((($3 * _kit_dpi + 48) / 96)),$h
    fi
    read -r lx ly colour < <("$E2E_SKIN_CHECK" lightest "$shot" "$part") || return 1
    read -r x y < <(window_origin "$1") || return 1
    echo "$((lx - x)) $((ly - y)) $colour"
}

# pointer_over_window_pixel TARGET WINDOW WX WY: the window's own pixel WX,WY is over the window
# TARGET.
pointer_over_window_pixel() {
    local x y X Y SCREEN WINDOW
    read -r x y < <(window_origin "$2") || return 1
    xdotool mousemove "$((x + $3))" "$((y + $4))"
    eval "$(xdotool getmouselocation --shell)"
    [[ $WINDOW == "$1" ]]
}
