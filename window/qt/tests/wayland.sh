#!/usr/bin/env bash
# The window on Wayland, in weston's headless compositor over a solid background: the
# background shows exactly where the picture is pure white, the drawing everywhere else.
set -euo pipefail
source "$(dirname "$0")/session.sh"
trap session_end EXIT
background=ff00ff

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_RUNTIME_DIR/weston.ini" <<INI
[shell]
background-color=0xff$background
panel-position=none
INI
# --debug lets weston-screenshooter take screenshots.
weston --backend=headless-backend.so --use-pixman --debug --width=1024 --height=768 \
    --socket=pesan-test --config="$XDG_RUNTIME_DIR/weston.ini" >"$work/weston.log" 2>&1 </dev/null &
xsession_pids+=($!)
xsession_wait 30 test -S "$XDG_RUNTIME_DIR/pesan-test" || fail "weston did not start"

env -u DISPLAY WAYLAND_DISPLAY=pesan-test QT_QPA_PLATFORM=wayland "$PESAN" >"$work/pesan.log" 2>&1 </dev/null &
pesan_pid=$!
xsession_pids+=($pesan_pid)

compare_with_picture() {
    rm -f "$XDG_RUNTIME_DIR"/wayland-screenshot-*.png
    (cd "$XDG_RUNTIME_DIR" && WAYLAND_DISPLAY=pesan-test weston-screenshooter) || return 1
    "$SKIN_CHECK" compare "$XDG_RUNTIME_DIR"/wayland-screenshot-*.png "$SKIN" "$background" \
        find --field "$TXT_PESAN" --field "$TXT_WAKTU"
}
xsession_wait 30 compare_with_picture || true
compare_with_picture || fail "the screen does not show the picture cut to its shape"
kill -0 "$pesan_pid" || fail "the program ended: $(cat "$work/pesan.log")"
echo "PASS: the shape on Wayland"
