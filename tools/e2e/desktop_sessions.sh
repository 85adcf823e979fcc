# shellcheck shell=bash
# The end-to-end kit's desktop sessions: mutter, KWin and sway, each nested on Xvfb with its own
# Xwayland, and what each tells of its windows. Sourced by kit.sh; kit_session starts them.

# ---- The desktops: mutter, KWin and sway, nested on Xvfb. -----------------------------------------
#
# Each compositor starts an Xwayland of its own at the first free display from :0 (sway's only
# up to :32), and finds its sockets and locks in /tmp: a desktop session therefore starts the
# whole test again in private namespaces, before its first step: a mount namespace with a /tmp
# of its own (and a /var/lib/xkb, where X servers keep the keymaps they compile, by display
# number), a network namespace (X11's abstract sockets), and a process namespace, which ends
# every process of the session with the test however the test ends. What the test uses in
# /tmp (a clone of the project, its build) is bound again behind the private /tmp.

_kit_desktop=""
_kit_desktop_log=""

_kit_private_namespaces() {
    [[ -n ${_KIT_PRIVATE:-} ]] && return
    ((_kit_steps == 0 && _kit_starts == 0 && ${#_kit_pids[@]} == 0)) ||
        fail "kit_session: a desktop session starts before anything else of the test"
    command -v unshare >/dev/null || fail "unshare (util-linux) is not installed"
    unshare --mount --net --pid --fork true 2>/dev/null ||
        fail "cannot make private namespaces here (unshare needs root): $(unshare --mount --net --pid --fork true 2>&1)"
    local script name path kept=()
    script=$(realpath "$0")
    export _KIT_PRIVATE=1 E2E_OUTPUT=$kit_dir
    # What the test reads and writes in /tmp stays in sight behind the private /tmp (a clone of
    # the project there, its build, the test's folder): each such folder of /tmp is bound there
    # again, through a descriptor kept open on the machine's /tmp.
    for path in "$kit_dir" "$script" "${_kit_script_args[@]}" $(for name in $(compgen -e E2E_); do
        echo "${!name}"; done); do
        path=$(realpath -m "$path")
        [[ $path == /tmp/?* ]] && path=${path#/tmp/} && kept+=("${path%%/*}")
    done
    trap - EXIT ERR
    exec unshare --mount --net --pid --fork --kill-child --mount-proc --propagation private -- \
        bash -c 'exec 9</tmp &&
            mount -t tmpfs -o mode=1777 pesan-test-tmp /tmp &&
            mount -t tmpfs pesan-test-xkb /var/lib/xkb &&
            for name in $1; do
                { [[ -d /proc/self/fd/9/$name ]] && mkdir -p "/tmp/$name" || touch "/tmp/$name"; } && mount --bind --no-canonicalize "/proc/self/fd/9/$name" "/tmp/$name" || exit
            done && shift && exec 9<&- && exec "$@"' \
        kit-private "$(printf '%s\n' "${kept[@]}" | sort -u)" bash "$script" "${_kit_script_args[@]}"
}

# _kit_desktop_begin NAME SIZE WM: the namespaces, the X server the compositor is nested in,
# and what the compositor and its clients share.
_kit_desktop_begin() {
    local name=$1 size=$2 wm=$3 command=$4
    $wm && fail "$name is its own window manager: no --wm"
    command -v "$command" >/dev/null || fail "$command is not installed (tools/setup.sh test installs it)"
    _kit_private_namespaces
    _kit_desktop=$name
    _kit_desktop_log=$kit_dir/$name.log
    _kit_drag_slack=2
    _kit_start_xvfb "$size" false ""
    _kit_input_display=$DISPLAY
    _kit_screenshot_with=_kit_nested_screenshot
    _kit_windows_with=""
    # The program's own runtime folder; the compositor has another, made by its session.
    export XDG_RUNTIME_DIR=/tmp/runtime-root
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    mkdir -m 700 /tmp/runtime-desktop
    # The desktop's session bus, which KWin and mutter need, and programs find.
    spawn dbus-daemon --session --nofork --nopidfile --address=unix:path=/tmp/session-bus
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/session-bus
    wait_until 10 test -S /tmp/session-bus || fail "the session bus did not start"
}

# _kit_desktop_ready SOCKET: waits for the compositor's Wayland socket and its Xwayland, then
# points the program at one or the other.
_kit_desktop_ready() {
    local socket=$1 xwayland
    wait_until 30 _kit_desktop_socket "$socket" ||
        fail "$_kit_desktop did not start: $(_kit_desktop_last_words)"
    wait_until 30 _kit_xwayland_display ||
        fail "$_kit_desktop started no Xwayland: $(_kit_desktop_last_words)"
    xwayland=$(_kit_xwayland_display)
    WAYLAND_DISPLAY=$(_kit_desktop_socket "$socket")
    export WAYLAND_DISPLAY DISPLAY=$xwayland
    if $_kit_xwayland; then
        export QT_QPA_PLATFORM=xcb
        _kit_windows_with=x11
    else
        export QT_QPA_PLATFORM=wayland
        # Each compositor's own way to see windows: below.
        _kit_windows_with=$_kit_desktop
    fi
}

_kit_xwayland_answers() {
    wait_until 30 xdpyinfo || fail "$_kit_desktop's Xwayland at $DISPLAY does not answer: $(xdpyinfo 2>&1 | head -n 1)"
}

_kit_desktop_socket() {
    local found
    for found in /tmp/runtime-desktop/$1; do
        [[ -S $found ]] && echo "$found" && return
    done
    return 1
}

# Xwayland's display: any but the nested X server's.
_kit_xwayland_display() {
    local socket
    for socket in /tmp/.X11-unix/X*; do
        [[ -S $socket && :${socket##*/X} != "$_kit_input_display" ]] && echo ":${socket##*/X}" && return
    done
    return 1
}

_kit_desktop_last_words() {
    if [[ -n ${_kit_pids[-1]:-} ]] && ! kill -0 "${_kit_pids[-1]}" 2>/dev/null; then
        echo "it ended;"
    fi
    tail -n 5 "$_kit_desktop_log" 2>/dev/null | tr '\n' ' '
}

_kit_nested_screenshot() {
    DISPLAY=$_kit_input_display import -window root "$1"
}

# The backdrops, both of that colour over the whole screen and counting their presses: an X
# window of the desktop's type, beneath every other (not on sway, which would tile it), and a
# Wayland window above it, as the application that the user works in would lie beneath the
# program: backdrop_presses x11|wayland. A click that reaches the Wayland one raises it over the
# program, which end_wayland_backdrop then shows again.
_kit_wayland_backdrop=""

_kit_desktop_backdrop() {
    local width height
    _kit_backdrop=$1
    read -r width height < <(screen_size)
    if [[ $_kit_desktop != sway ]]; then
        spawn --out "$kit_dir/backdrop.id" "$E2E_BACKDROP" "$1"
        wait_until 60 test -s "$kit_dir/backdrop.id" || fail "the X backdrop did not show"
        spawn --out "$kit_dir/backdrop-x11.log" stdbuf -oL xev -id "$(backdrop_window)" -event button
    fi
    spawn --out "$kit_dir/backdrop-wayland.log" env QT_QPA_PLATFORM=wayland "$E2E_DESKTOP_BACKDROP" "$1"
    _kit_wayland_backdrop=${_kit_pids[-1]}
    wait_until 30 grep -q '^shown' "$kit_dir/backdrop-wayland.log" ||
        fail "the backdrop did not show: $(tail -n 3 "$kit_dir/backdrop-wayland.log" | tr '\n' ' ')"
    # Once maximized: its colour in the middle and at the foot of the screen.
    wait_until 10 _kit_screen_shows "$1" $((width / 2)) $((height / 2)) 20 $((height - 20)) \
        $((width - 20)) $((height - 20)) || fail "the backdrop does not fill the screen"
}

# _kit_screen_shows RRGGBB X Y...: the screen shows that colour at each point.
_kit_screen_shows() {
    local colour=${1^^} shot=$kit_dir/backdrop.png
    shift
    screenshot "$shot" || return 1
    while (($#)); do
        [[ "$(convert "$shot" -format "%[hex:p{$1,$2}]" info:)" == "$colour" ]] || return 1
        shift 2
    done
}

# backdrop_presses x11|wayland: how many presses that backdrop of a desktop session has had.
backdrop_presses() {
    case $1 in
    x11) grep -c '^ButtonPress' "$kit_dir/backdrop-x11.log" 2>/dev/null || true ;;
    wayland) grep -c '^press' "$kit_dir/backdrop-wayland.log" || true ;;
    *) fail "backdrop_presses: x11 or wayland, not $1" ;;
    esac
}

# end_wayland_backdrop: closes the Wayland backdrop; the X one, or the desktop, stays beneath.
end_wayland_backdrop() {
    kill "$_kit_wayland_backdrop" 2>/dev/null
    wait "$_kit_wayland_backdrop" 2>/dev/null || true
}

_kit_start_mutter() {
    local size=$1 wm=$2 backdrop=$3
    _kit_desktop_begin mutter "$size" "$wm" mutter
    spawn --out "$_kit_desktop_log" env XDG_RUNTIME_DIR=/tmp/runtime-desktop \
        MUTTER_DEBUG_DUMMY_MODE_SPECS="$size" MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$_kit_scale" \
        mutter --nested --wayland --wayland-display pesan-desktop
    wait_until 30 compgen -G '/tmp/runtime-desktop/.mutter-Xwaylandauth.*' ||
        fail "mutter did not start: $(_kit_desktop_last_words)"
    XAUTHORITY=$(compgen -G '/tmp/runtime-desktop/.mutter-Xwaylandauth.*' | head -n 1)
    export XAUTHORITY
    _kit_desktop_ready pesan-desktop
    _kit_xwayland_answers
    _kit_desktop_backdrop "${backdrop:-000000}"
}

_kit_start_kwin() {
    local size=$1 wm=$2 backdrop=$3
    _kit_desktop_begin kwin "$size" "$wm" kwin_wayland
    # A copy without the file capability cap_sys_resource, which a sandbox may refuse to grant;
    # it must keep its name.
    mkdir /tmp/kwin && cp /usr/bin/kwin_wayland /tmp/kwin/kwin_wayland
    # Software painting: the nested X server has no GPU. No screen locker: it breaks after a
    # few idle minutes in a session like this. Its width and height are logical pixels.
    spawn --out "$_kit_desktop_log" env XDG_RUNTIME_DIR=/tmp/runtime-desktop KWIN_COMPOSE=Q \
        /tmp/kwin/kwin_wayland --x11-display "$_kit_input_display" --width $((${size%x*} / _kit_scale)) \
        --height $((${size#*x} / _kit_scale)) --scale "$_kit_scale" --xwayland --no-lockscreen \
        --socket pesan-desktop
    _kit_desktop_ready pesan-desktop
    _kit_xwayland_answers
    wait_until 30 _kit_kwin_windows || fail "KWin's scripting does not answer: $(_kit_desktop_last_words)"
    _kit_desktop_backdrop "${backdrop:-000000}"
}

_kit_start_sway() {
    local size=$1 wm=$2 backdrop=$3 user=nobody
    _kit_desktop_begin sway "$size" "$wm" sway
    # sway refuses to run as root.
    chown "$user:" /tmp/runtime-desktop
    # The backdrop, tiled alone, fills the screen without a frame.
    cat >/tmp/sway.conf <<CONF
output * bg #${backdrop:-000000} solid_color
output X11-1 mode $size scale $_kit_scale
for_window [app_id="^pesan-backdrop\$"] border none
CONF
    chmod 644 /tmp/sway.conf
    spawn --out "$_kit_desktop_log" env XDG_RUNTIME_DIR=/tmp/runtime-desktop HOME=/tmp \
        WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups sway --config /tmp/sway.conf
    _kit_desktop_ready 'wayland-[0-9]*'
    # Its Xwayland, started as that user, lets in that user alone.
    wait_until 30 setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
        xhost +si:localuser:root || fail "sway's Xwayland does not answer its own user"
    _kit_xwayland_answers
    SWAYSOCK=$(compgen -G '/tmp/runtime-desktop/sway-ipc.*.sock' | head -n 1) ||
        fail "sway has no IPC socket"
    export SWAYSOCK
    _kit_desktop_backdrop "${backdrop:-000000}"
}

# ---- Windows on sway, from its tree, and on KWin, from its scripting. -------------------------------
#
# _kit_sway_windows, _kit_kwin_windows: the compositor's shown windows, one a line, in the order
# they are stacked (the front one last) and with tabs between
#   ID TITLE X Y WIDTH HEIGHT KIND X11_ID FOCUSED SKIPS_TASKBAR FX FY FWIDTH FHEIGHT
# X.. HEIGHT the window's own area, FX.. FHEIGHT with the compositor's frame and title bar (KIND:
# floating_con or con on sway, window on KWin; SKIPS_TASKBAR: true, false or unknown). The
# windows of X clients are among them, with their X11_ID.

_kit_sway_windows() {
    swaymsg -r -t get_tree | python3 -c '
import json, sys
def shown(node, floating=False):
    for child in node.get("nodes", []):
        yield from shown(child)
    for child in node.get("floating_nodes", []):
        yield from shown(child, True)
    if node.get("type") in ("con", "floating_con") and node.get("pid") and node.get("visible", True):
        yield node
for node in shown(json.load(sys.stdin)):
    r, w = node["rect"], node["window_rect"]
    print("\t".join(str(v) for v in (node["id"], node.get("name") or "", r["x"] + w["x"],
        r["y"] + w["y"], w["width"], w["height"], node["type"], node.get("window") or "",
        str(node.get("focused")).lower(), "unknown", r["x"], r["y"], r["width"], r["height"])))
'
}

_kit_kwin_script=0

# _kit_kwin_run JAVASCRIPT: runs a script in KWin, printing what it prints.
_kit_kwin_run() {
    local script=/tmp/kwin-query-$((++_kit_kwin_script)).js marker id
    marker="pesan-query-$_kit_kwin_script-$RANDOM"
    printf 'function out(line) { print("%s " + line); }\n%s\nout("end");\n' "$marker" "$1" >"$script"
    id=$(dbus-send --session --print-reply=literal --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript "string:$script" "string:$marker" | awk '{ print $2 }') || return 1
    dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null || return 1
    wait_until 10 grep -q "js: $marker end" "$_kit_desktop_log" || return 1
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript "string:$marker" >/dev/null
    sed -n "/^js: $marker end\$/d; s/^js: $marker //p" "$_kit_desktop_log"
}

_kit_kwin_windows() {
    _kit_kwin_run '
var stack = workspace.clientList().slice().sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
for (var i = 0; i < stack.length; ++i) {
    var w = stack[i];
    if (!w.managed || w.deleted || w.minimized || w.hidden) continue;
    // The surface of a Wayland window is its own area (KWin 5.27 tells no client geometry).
    var c = w.bufferGeometry, f = w.frameGeometry;
    out([w.internalId, w.caption, Math.round(c.x), Math.round(c.y), Math.round(c.width),
         Math.round(c.height), "window", w.windowId || "", workspace.activeClient === w,
         w.skipTaskbar, Math.round(f.x), Math.round(f.y), Math.round(f.width),
         Math.round(f.height)].join("\t"));
}'
}

_kit_table_window() {
    "_kit_${_kit_desktop}_windows" | awk -F '\t' -v id="$1" '$1 == id { print; found = 1 } END { exit !found }'
}

_kit_table_visible_window() {
    "_kit_${_kit_desktop}_windows" | awk -F '\t' -v title="$1" '$2 == title { print $1; found = 1; exit } END { exit !found }'
}

# (The compositors tell places in logical pixels, the screen's divided by the output scale.)
_kit_table_window_geometry() {
    local line
    line=$(_kit_table_window "$1") || return 1
    awk -F '\t' -v s="$_kit_scale" '{ print $3 * s, $4 * s, $5 * s, $6 * s }' <<<"$line"
}

_kit_table_frame_geometry() {
    local line
    line=$(_kit_table_window "$1") || return 1
    awk -F '\t' -v s="$_kit_scale" '{ print $11 * s, $12 * s, $13 * s, $14 * s }' <<<"$line"
}

_kit_table_has_focus() {
    [[ "$(_kit_table_window "$1" | cut -f 9)" == true ]]
}

_kit_table_focused_window() {
    "_kit_${_kit_desktop}_windows" | awk -F '\t' '$9 == "true" { print $1 " (" $2 ")" }'
}

_kit_table_is_unmapped() {
    ! _kit_table_window "$1" >/dev/null
}

_kit_table_is_frontmost() {
    [[ "$("_kit_${_kit_desktop}_windows" | awk -F '\t' '$7 != "con" { last = $1 } END { print last }')" == "$1" ]]
}

_kit_table_skips_taskbar() {
    [[ "$(_kit_table_window "$1" | cut -f 10)" == true ]]
}

_kit_table_is_floating() {
    [[ "$(_kit_table_window "$1" | cut -f 7)" != con ]]
}

for _kit_query in visible_window window_geometry frame_geometry has_focus focused_window is_unmapped \
    is_frontmost skips_taskbar is_floating; do
    eval "_kit_sway_$_kit_query() { _kit_table_$_kit_query \"\$@\"; }"
    eval "_kit_kwin_$_kit_query() { _kit_table_$_kit_query \"\$@\"; }"
done

# ---- The program's window on mutter, natively: found by its picture. -------------------------------

_kit_mutter_visible_window() {
    [[ $1 == Form1 ]] || fail "on mutter natively only the program's own window can be found"
    _kit_mutter_window_geometry Form1 >/dev/null && echo Form1
}

_kit_mutter_window_geometry() {
    local shot=$kit_dir/locate.png x y w h
    read -r _ _ w h < <(place FmPesan)
    screenshot "$shot" || return 1
    read -r x y < <("$E2E_SKIN_CHECK" locate "$shot" "$E2E_SKIN" --scale "$_kit_scale" 2>/dev/null) ||
        return 1
    echo "$x $y $((w * _kit_scale)) $((h * _kit_scale))"
}

_kit_mutter_is_unmapped() {
    ! _kit_mutter_window_geometry "$1" >/dev/null
}
