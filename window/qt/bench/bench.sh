#!/usr/bin/env bash
# Benchmarks the Linux program on a virtual X display without a window manager and prints a
# table. These machines are noisy, so each figure stands beside an anchor measured in the same
# run: a bare Qt program that only shows a frameless tool window of the same size (start-up, memory),
# and a bare Qt event loop with a 50 ms timer (armed). Medians over the runs.
#
# Usage: window/qt/bench/bench.sh [BUILD_FOLDER]          (default: build)
# Needs the default build (bench/ and the program) and xdotool, faketime, Xvfb.
# Environment: START_RUNS (10), ARMED_RUNS (3), ARMED_SECONDS (60), ANNOUNCE_RUNS (15)
set -euo pipefail
build=$(realpath "${1:-build}")
E2E_BUILD=$build source "$(dirname "$0")/../../../tools/e2e/kit.sh"
bench=$build/window/qt/bench
pesan=$build/pesan
start_runs=${START_RUNS:-10}
armed_runs=${ARMED_RUNS:-3}
armed_seconds=${ARMED_SECONDS:-60}
announce_runs=${ANNOUNCE_RUNS:-15}

kit_session xvfb
runtime=$kit_dir
export XDG_RUNTIME_DIR=$runtime
export FAKETIME_DONT_FAKE_MONOTONIC=1

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
# The nearest-rank 95th percentile.
p95() {
    sort -g | awk '{ v[NR] = $1 } END { i = int(0.95 * NR); if (i < 0.95 * NR) i++; print v[i] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

stop() {
    kill "$1" 2>/dev/null || true
    while kill -0 "$1" 2>/dev/null; do sleep 0.05; done
}

resident_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# CPU time in nanoseconds and voluntary context switches (each a wake-up), all threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }
wakeups() {
    cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches:/ { s += $2 } END { print s }'
}

# launch TITLE COMMAND...: "PID MS" of a program started and mapped, with its memory once shown.
launch() {
    local title=$1 pid ms
    shift
    read -r pid ms < <("$bench/x_watch" launch "$title" "$@" 2>/dev/null)
    sleep 1
    echo "$pid $ms $(resident_mib "$pid")"
}

window_id() { visible_window Form1; }
arm() {
    local window=$1 time=$2
    click_on "$window" TxtPesan
    xdotool type --delay 5 "Benchmark"
    click_on "$window" TxtWaktu
    xdotool key ctrl+a type --delay 5 "$time"
    click_on "$window" TbStart
    wait_until 10 is_unmapped "$window"
}

echo "Start-up and memory ($start_runs runs of each program, in turn) ..." >&2
: >"$runtime/start"
launch Form1 "$pesan" | { read -r pid _ _; stop "$pid"; } # warms the caches
for ((run = 0; run < start_runs; run++)); do
    for which in $( ((run % 2)) && echo "field bare pesan" || echo "pesan bare field"); do
        case $which in
        pesan) read -r pid ms mib < <(launch Form1 "$pesan") ;;
        bare) read -r pid ms mib < <(launch Bare "$bench/bare_window") ;;
        field) read -r pid ms mib < <(launch Bare "$bench/bare_window" field) ;;
        esac
        stop "$pid"
        echo "$which $ms $mib" >>"$runtime/start"
    done
done
# of FILE COLUMN [NAME]: the median of a column, of the lines whose first word is NAME if given.
of() {
    awk -v column="$2" -v name="${3:-}" 'name == "" || $1 == name { print $column }' "$1" | median
}
for which in pesan bare field; do
    declare "start_$which=$(of "$runtime/start" 2 "$which")"
    declare "memory_$which=$(of "$runtime/start" 3 "$which")"
done

echo "Armed, beside a bare 50 ms timer loop ($armed_runs runs of ${armed_seconds} s) ..." >&2
: >"$runtime/armed"
for ((run = 0; run < armed_runs; run++)); do
    "$bench/bare_timer" 2>/dev/null &
    bare=$!
    read -r pid _ _ < <(launch Form1 "$pesan")
    arm "$(window_id)" "$(date -d '+12 hours' +%H:%M)"
    sleep 2
    read -r c0 w0 b0 v0 < <(echo "$(cpu_ns "$pid") $(wakeups "$pid") $(cpu_ns "$bare") $(wakeups "$bare")")
    t0=$(date +%s%N)
    sleep "$armed_seconds"
    read -r c1 w1 b1 v1 < <(echo "$(cpu_ns "$pid") $(wakeups "$pid") $(cpu_ns "$bare") $(wakeups "$bare")")
    t1=$(date +%s%N)
    awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v b=$((b1 - b0)) -v v=$((v1 - v0)) -v t=$((t1 - t0)) \
        'BEGIN { printf "%.4f %.2f %.4f %.2f\n", 100 * c / t, w * 1e9 / t, 100 * b / t, v * 1e9 / t }' \
        >>"$runtime/armed"
    stop "$pid"
    stop "$bare"
done
cpu_pesan=$(of "$runtime/armed" 1)
wake_pesan=$(of "$runtime/armed" 2)
cpu_bare=$(of "$runtime/armed" 3)
wake_bare=$(of "$runtime/armed" 4)

echo "Announcement delay ($announce_runs runs, the clock moved to just before a minute) ..." >&2
: >"$runtime/announce"
for ((run = 0; run < announce_runs; run++)); do
    # A whole-second offset puts the program's clock 5 to 6 s before a minute, whose start on
    # the real clock is then known exactly.
    now=$(date +%s)
    offset=$(((54 - now % 60 + 60) % 60))
    minute=$((((now + offset) / 60 + 1) * 60))
    minute_real_ns=$(((minute - offset) * 1000000000))
    next=$(date -d "@$minute" +%H:%M)

    "$bench/x_watch" mapped Announcement >"$runtime/mapped" &
    watcher=$!
    wait_until 10 grep -q ready "$runtime/mapped"
    read -r pid _ _ < <(launch Form1 faketime -f "+$offset" "$pesan")
    window=$(window_id)
    arm "$window" "$next"
    armed_ns=$(date +%s%N)
    if ((armed_ns >= minute_real_ns)); then
        echo "  run $run armed too late, left out" >&2
    else
        wait_until 20 sh -c "test \$(wc -l <'$runtime/mapped') -ge 2"
        mapped_ns=$(sed -n 2p "$runtime/mapped")
        awk -v d=$((mapped_ns - minute_real_ns)) 'BEGIN { printf "%.1f\n", d / 1e6 }' >>"$runtime/announce"
    fi
    stop "$watcher"
    pkill -P "$pid" 2>/dev/null || true # faketime's child, the program
    stop "$pid"
done
delay_median=$(median <"$runtime/announce")
delay_p95=$(p95 <"$runtime/announce")
delay_runs=$(wc -l <"$runtime/announce")

cat <<TABLE

| measure | pesan | anchor | ratio | target |
|---|---|---|---|---|
| start of the process to the window mapped (ms) | $start_pesan | $start_bare (bare window) | $(ratio "$start_pesan" "$start_bare") | ≤ 1.3 |
| resident memory once shown (MiB) | $memory_pesan | $memory_bare (bare window) | $(ratio "$memory_pesan" "$memory_bare") | ≤ 1.3 |
| the same, beside a bare window with one text field: start (ms) | $start_pesan | $start_field | $(ratio "$start_pesan" "$start_field") | |
| the same, beside a bare window with one text field: memory (MiB) | $memory_pesan | $memory_field | $(ratio "$memory_pesan" "$memory_field") | |
| CPU while armed (% of one core) | $cpu_pesan | $cpu_bare (bare 50 ms timer) | $(ratio "$cpu_pesan" "$cpu_bare") | ≤ 1.2 |
| wake-ups per second while armed | $wake_pesan | $wake_bare (bare 50 ms timer) | $(ratio "$wake_pesan" "$wake_bare") | |
| announcement after its minute begins, median (ms) | $delay_median | | | < 40 |
| announcement after its minute begins, 95th percentile (ms) | $delay_p95 | | | < 70 |

Medians of $start_runs start-ups each, $armed_runs armed runs of ${armed_seconds} s, $delay_runs announcements.
TABLE
