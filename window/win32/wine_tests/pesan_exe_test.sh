#!/usr/bin/env bash
# The real pesan.exe under Wine on a fresh X server, over a magenta backdrop (a colour the skin
# does not use): driven with xdotool as a user would, read back from screenshots and from the
# X windows Wine maps. The program runs on the real local clock. There is no window manager, so
# X gives the keys to the window under the pointer; Wine passes them on to the focused control.
# Usage: pesan_exe_test.sh PESAN_EXE SKIN_BMP
set -uo pipefail
exe=$1
skin=$2
source "$(dirname "$0")/wine_session.sh"
wine_require_program "$exe"

backdrop=ff00ff
screen_width=1280
screen_height=1024
width=413
height=292
# Points of the window in skin pixels: on the white surround, and on the drawing away from the
# controls (the panel, the title, the figure).
white_points=("5 5" "400 280" "20 250")
drawing_points=("250 140" "200 120" "300 215")
panel="250 140"
time_field="170 201"
start_area="152 236"
close_area="304 168"

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

wine_session_start --backdrop "$backdrop" --size "${screen_width}x${screen_height}"
shots=$(mktemp -d)
trap 'rm -rf "$shots"; wine_session_stop' EXIT

visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
shown_not() { visible "$1" && ! visible "$2"; }
skin_colour() {
    convert "$skin" -crop "1x1+$1+$2" -depth 8 txt:- |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}
# The screen's pixel at a point of the window, in skin pixels.
screen_colour() {
    xsession_screenshot "$shots/screen.png" && xsession_pixel "$shots/screen.png" $((left + $1)) $((top + $2))
}
shows_skin_at() { [[ $(screen_colour "$1" "$2") == "$(skin_colour "$1" "$2")" ]]; }
window_under() {
    xdotool mousemove $((left + $1)) $((top + $2)) && xdotool getmouselocation --shell |
        sed -n 's/^WINDOW=//p'
}
window_at() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$window") || return 1
    eval "$geometry"
    [[ "$X $Y" == "$1 $2" ]]
}
# How many pixels of a field (its left and top in skin pixels) are neither the field's own
# background, as at its right end where no text reaches, nor the backdrop: its text and caret.
field_ink() {
    xsession_screenshot "$shots/screen.png" || return 1
    local field="$shots/field.png" background
    convert "$shots/screen.png" -crop "113x19+$((left + $1))+$((top + $2))" +repage "$field"
    background=$(xsession_pixel "$field" 110 9)
    convert "$field" -fill black -opaque "#$background" -opaque "#$backdrop" -fill white \
        +opaque black -format '%[fx:round(mean*w*h)]' info:
}
field_shows_backdrop() {
    xsession_screenshot "$shots/screen.png" || return 1
    convert "$shots/screen.png" -crop "113x19+$((left + $1))+$((top + $2))" +repage \
        -fill white -opaque "#$backdrop" -fill black +opaque white -format '%[fx:mean>0]' info: |
        grep -q 1
}
more_ink_than() { (($(field_ink "$1" "$2") >= $3)); }
# A press and a drag with a button, in small steps as a hand would.
drag() {
    local button=$1 x=$2 y=$3 dx=$4 dy=$5 step
    xdotool mousemove $((left + x)) $((top + y)) mousedown "$button"
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((left + x + dx * step / 6)) $((top + y + dy * step / 6))
        sleep 0.05
    done
    xdotool mouseup "$button"
}
click_at() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }
minute() { echo $(($(date +%s) / 60)); }
early_in_minute() { ((10#$(date +%S) < 40)); }
running() { kill -0 "$pid" 2>/dev/null; }
stop_program() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
}

# Everything up to the announcement runs in the minute the time field was prefilled with; if the
# clock turns to the next minute meanwhile, the run starts again.
for attempt in 1 2 3; do
    xsession_wait 25 early_in_minute
    started_in=$(minute)
    wine "$exe" &
    pid=$!
    if ! xsession_wait 60 visible Form1; then
        fail "no window titled Form1 came up"
        break
    fi
    window=$(xdotool search --onlyvisible --name '^Form1$' | head -n 1)
    left=$(((screen_width - width) / 2))
    top=$(((screen_height - height) / 2))

    # Centred, its own size, no taskbar button.
    window_at "$left" "$top" || fail "not centred: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [[ "${WIDTH}x$HEIGHT" == "${width}x$height" ]] || fail "size ${WIDTH}x$HEIGHT"
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
        fail "the window asks for a taskbar button"

    # The drawing shows; the white surround shows the backdrop and lets the mouse through.
    read -r x y <<<"$panel"
    xsession_wait 20 shows_skin_at "$x" "$y" || fail "the skin is not drawn"
    for point in "${drawing_points[@]}"; do
        read -r x y <<<"$point"
        colour=$(screen_colour "$x" "$y")
        [[ $colour == "$(skin_colour "$x" "$y")" ]] ||
            fail "drawing at $point shows $colour, the skin has $(skin_colour "$x" "$y")"
        [[ $(window_under "$x" "$y") == "$window" ]] || fail "the drawing at $point takes no press"
    done
    for point in "${white_points[@]}"; do
        read -r x y <<<"$point"
        [[ $(skin_colour "$x" "$y") == ffffff ]] || fail "skin at $point is not white: pick another point"
        colour=$(screen_colour "$x" "$y")
        [[ $colour == "$backdrop" ]] || fail "white at $point shows $colour, not the backdrop"
        [[ $(window_under "$x" "$y") != "$window" ]] || fail "white at $point takes the press"
    done

    # The time field shows the prefilled minute; the message field is empty and has the focus,
    # so typing lands there. No text pixel may be see-through.
    read -r x y <<<"$panel"
    xdotool mousemove $((left + x)) $((top + y))
    more_ink_than 120 192 40 || fail "the time field shows no prefilled time"
    ink_before=$(field_ink 120 152)
    xdotool type --delay 40 "Rapat pagi"
    xsession_wait 10 more_ink_than 120 152 $((ink_before + 60)) ||
        fail "typing does not reach the message field ($ink_before text pixels before)"
    for field_top in 152 192; do
        ! field_shows_backdrop 120 "$field_top" || fail "the field at $field_top has see-through pixels"
    done

    # A drag on the picture moves the window; one on a field does not.
    read -r x y <<<"$panel"
    drag 1 "$x" "$y" 60 40
    xsession_wait 10 window_at $((left + 60)) $((top + 40)) || fail "a drag on the picture does not move it"
    left=$((left + 60)) top=$((top + 40))
    read -r x y <<<"$time_field"
    drag 1 "$x" "$y" 60 40
    sleep 0.5
    window_at "$left" "$top" || fail "a drag on the time field moves the window"

    # Start with the prefilled minute: hidden at once, announced at the first tick.
    read -r x y <<<"$start_area"
    click_at "$x" "$y"
    if (($(minute) != started_in)); then
        echo "The minute turned during attempt $attempt; starting again."
        stop_program
        continue
    fi
    xsession_wait 10 shown_not Announcement Form1 ||
        fail "no box titled Announcement while the window is hidden"

    # Enter dismisses the box; the window comes back where it was.
    box=$(xdotool search --onlyvisible --name '^Announcement$' | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 4))
    xdotool key Return
    xsession_wait 10 shown_not Form1 Announcement || fail "Enter does not bring the window back"
    window_at "$left" "$top" || fail "the window came back elsewhere"
    read -r x y <<<"$panel"
    xsession_wait 10 shows_skin_at "$x" "$y" || fail "the skin is not drawn after the announcement"
    # The disabled fields still show the armed texts.
    more_ink_than 120 152 60 || fail "the disabled message field shows no text"
    more_ink_than 120 192 40 || fail "the disabled time field shows no text"

    # The close area ends the program, with exit status 0.
    read -r x y <<<"$close_area"
    click_at "$x" "$y"
    if xsession_wait 20 eval '! running'; then
        wait "$pid"
        status=$?
        ((status == 0)) || fail "the program ended with status $status"
    else
        fail "a click on the close area does not end the program"
        stop_program
    fi
    ((failures == 0)) && echo "pesan.exe under Wine: all checks passed (attempt $attempt)"
    exit $((failures > 0))
done
((failures > 0)) || fail "the clock turned to the next minute during every attempt"
stop_program
exit 1
