# Functions for test scripts that run programs on a fresh virtual X server.
# Source it from bash; whatever xsession_start starts is stopped when the script exits (a script
# that sets its own EXIT trap calls xsession_stop from it). What it starts never holds the
# script's output open, so a runner waiting for that output is not kept waiting by a leftover.

xsession_pids=()

# Never fails, so that under set -e a script's own status survives its EXIT trap, even when
# something it started has already ended.
xsession_stop() {
    local pid
    for pid in "${xsession_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${xsession_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    xsession_pids=()
}

# xsession_wait TIMEOUT_SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds.
xsession_wait() {
    local timeout=$1
    shift
    local deadline=$((SECONDS + timeout))
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS >= deadline)); then
            echo "xsession: gave up after ${timeout}s waiting for: $*" >&2
            return 1
        fi
        sleep 0.1
    done
}

xsession_wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# xsession_start [--wm] [--backdrop RRGGBB] [--size WxH]
xsession_start() {
    local wm=false backdrop="" size=1280x1024
    while (($#)); do
        case $1 in
        --wm) wm=true ;;
        --backdrop) backdrop=$2; shift ;;
        --size) size=$2; shift ;;
        *) echo "xsession_start: unknown option $1" >&2; return 2 ;;
        esac
        shift
    done
    trap xsession_stop EXIT

    # Xvfb picks a free display itself and writes its number to the pipe.
    local fifo
    fifo=$(mktemp -u) && mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 </dev/null &
    xsession_pids+=($!)
    local number
    if ! read -r -t 60 number <"$fifo"; then
        rm -f "$fifo"
        echo "xsession: Xvfb did not start" >&2
        return 1
    fi
    rm -f "$fifo"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY

    if $wm; then
        openbox --sm-disable >/dev/null 2>&1 </dev/null &
        xsession_pids+=($!)
        xsession_wait 60 xsession_wm_running || return 1
    fi
    if [[ -n $backdrop ]]; then
        if [[ ! -x ${XSESSION_BACKDROP:-} ]]; then
            echo "xsession: set XSESSION_BACKDROP to the built backdrop program" >&2
            return 1
        fi
        local ready
        ready=$(mktemp)
        "$XSESSION_BACKDROP" "$backdrop" >"$ready" 2>/dev/null </dev/null &
        xsession_pids+=($!)
        xsession_wait 60 test -s "$ready" || return 1
        rm -f "$ready"
    fi
}

# xsession_screenshot FILE: the whole screen as a PNG.
xsession_screenshot() {
    import -window root "$1"
}

# xsession_pixel FILE X Y: one pixel of a screenshot as rrggbb.
xsession_pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}
