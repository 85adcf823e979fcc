#!/usr/bin/python3
"""Benchmarks the Linux program on a virtual X display without a window manager and prints a
table. These machines are noisy, so each figure stands beside an anchor measured in the same
run: a bare Qt program that only shows a frameless tool window of the same size (start-up,
memory), and a bare Qt event loop with a 50 ms timer (armed). Medians over the runs.

The Wine rows: the Windows program (win32/pesan.exe of the build folder) beside a bare 32-bit program that only runs a 50 ms SetTimer
(bare_set_timer.exe), and beside the same with the timer on one hidden window, on the same
display at the same time, each in a Wine prefix of its own, all pinned to the same two cores:
the program shown at rest with the pointer on start, armed with the pointer left where start
was clicked, then armed with the pointer moved away. "The whole prefix" counts Wine's server and
services too.

Usage: window/qt/bench/bench.py [BUILD_FOLDER]          (default: build)
Needs the default build (bench/ and the program) and xdotool, faketime, Xvfb; for the Wine rows
its Windows program, Wine and mingw-w64 (tools/setup.sh test). It stands on its own, beside the
test harness: the places of the controls come from window/layout.h.
Environment: START_RUNS (10), ARMED_RUNS (3), ARMED_SECONDS (60), ANNOUNCE_RUNS (15),
WINE_RUNS (3), WINE_SECONDS (60)
"""
import datetime
import glob
import math
import os
import pathlib
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from typing import NamedTuple

LAYOUT = pathlib.Path(__file__).resolve().parents[2] / "layout.h"
# No Mono or Gecko installer dialogs; Wine's debug channels off.
WINE_ENVIRONMENT = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def wait_until(condition, seconds, every=0.1):
    """CONDITION's first true value within SECONDS, else None."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value or None
        time.sleep(every)


class Point(NamedTuple):
    x: int
    y: int


def centres(header=LAYOUT):
    """{control: Point}: the middle of each control in the window, in its pixels at 96 dpi,
    from the layout's twips (there every place is a whole number of pixels)."""
    text = header.read_text()
    numbers = dict(re.findall(r"inline constexpr int k(\w+) = (\d+);", text))
    places = dict(re.findall(r"inline constexpr Rect k(\w+)\{([\d, ]+)\};", text))
    try:
        twips_per_pixel = int(numbers["TwipsPerInch"]) // int(numbers["BaseDpi"])
        found = {}
        for control in ("TxtPesan", "TxtWaktu", "TbStart"):
            left, top, width, height = (int(n) // twips_per_pixel
                                        for n in places[control].split(","))
            found[control] = Point(left + width // 2, top + height // 2)
    except (KeyError, ValueError) as error:
        raise SystemExit(f"{header}: cannot read the layout ({error!r})")
    return found


class Window:
    """A shown window of the display, by its id."""

    def __init__(self, display, id, title):
        self.display, self.id, self.title = display, id, title

    @property
    def unmapped(self):
        return self.id not in self.display.shown(self.title)

    @property
    def origin(self):
        done = subprocess.run(["xdotool", "getwindowgeometry", self.id], capture_output=True,
                              text=True, check=True, env=self.display.environment())
        x, y = re.search(r"Position: (-?\d+),(-?\d+)", done.stdout).groups()
        return Point(int(x), int(y))


class Display:
    """A virtual X server of the bench's own (Xvfb), without a window manager, on the first
    free display, as the programs are measured on it."""

    def __init__(self, folder, size=(1280, 1024)):
        self.folder = folder
        self.size = size
        self.env = {"QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": str(folder / "runtime")}
        self.server = None

    def __enter__(self):
        (self.folder / "runtime").mkdir(mode=0o700)
        width, height = self.size
        reader, writer = os.pipe()
        with open(self.folder / "xvfb.log", "ab") as log:
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(writer), "-screen", "0", f"{width}x{height}x24",
                 "-nolisten", "tcp", "-noreset"], stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, pass_fds=(writer,), start_new_session=True)
        os.close(writer)
        # It writes its display's number once it listens.
        with os.fdopen(reader) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.__exit__()
            raise SystemExit(f"Xvfb did not start: {(self.folder / 'xvfb.log').read_text()}")
        self.env["DISPLAY"] = f":{number}"
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        try:
            self.server.wait(10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()

    def environment(self):
        env = {name: value for name, value in os.environ.items() if name != "WAYLAND_DISPLAY"}
        return {**env, **self.env}

    def input(self, *xdotool):
        subprocess.run(["xdotool", *map(str, xdotool)], check=True, env=self.environment())

    def shown(self, title):
        """The ids of the shown windows with exactly that title."""
        done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                               f"^{re.escape(title)}$"], capture_output=True, text=True,
                              env=self.environment())
        return done.stdout.split()

    def visible_window(self, title):
        ids = self.shown(title)
        return Window(self, ids[0], title) if ids else None


class Prefix:
    """A Wine prefix of one program of the bench, kept in the build folder."""

    def __init__(self, path, display):
        self.path = path
        self.display = display

    def environment(self):
        return {**self.display.environment(), **WINE_ENVIRONMENT, "WINEPREFIX": str(self.path)}

    def run(self, *command):
        with open(self.display.folder / "wine.log", "a") as log:
            return subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=subprocess.STDOUT).returncode

    def make(self):
        """Creates it, or brings it up to date, at 96 dpi."""
        self.run("wineboot", "--init")
        self.run("wineserver", "--wait")
        if not (self.path / "system.reg").is_file():
            raise SystemExit(f"wineboot made no prefix at {self.path}")
        self.run("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                 "REG_DWORD", "/d", "96", "/f")
        # The server writes the registry to the prefix as it ends.
        self.stop()

    def stop(self):
        """Every process of the prefix ends: the program's, and Wine's own services."""
        self.run("wineserver", "-k")
        self.run("wineserver", "-w")


def settings(name, default):
    return int(os.environ.get(name, default))


def p95(values):
    """The nearest-rank 95th percentile."""
    ordered = sorted(values)
    return ordered[math.ceil(0.95 * len(ordered)) - 1]


def ratio(a, b):
    return f"{a / b:.2f}" if b > 0 else "0.00"


def resident_mib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    raise LookupError(f"no memory figure for {pid}")


def cpu_ns(pid):
    """CPU time in nanoseconds, all threads."""
    return sum(int(pathlib.Path(path).read_text().split()[0])
               for path in glob.glob(f"/proc/{pid}/task/*/schedstat"))


def wakeups(pid):
    """Voluntary context switches (each a wake-up), all threads."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/status"):
        for line in pathlib.Path(path).read_text().splitlines():
            if line.startswith("voluntary_ctxt_switches:"):
                total += int(line.split()[1])
    return total


def prefix_pids(path):
    """The processes of a Wine prefix: its programs, its server and its services."""
    mark = f"WINEPREFIX={path}".encode()
    pids = []
    for entry in pathlib.Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and mark in (entry / "environ").read_bytes().split(b"\0"):
                pids.append(int(entry.name))
        except OSError:
            pass
    return pids


def counters(pids):
    """pid: (CPU ns, wake-ups) of those of PIDS still running."""
    figures = {}
    for pid in pids:
        try:
            figures[pid] = (cpu_ns(pid), wakeups(pid))
        except OSError:
            pass
    return figures


def rates(groups, seconds):
    """name: (% of one core, wake-ups per second) over SECONDS, of each group of processes
    (name: a function that lists them), counted over those running at both ends."""
    before = {name: counters(pids()) for name, pids in groups.items()}
    start = time.time_ns()
    time.sleep(seconds)
    after = {name: counters(pids()) for name, pids in groups.items()}
    taken = time.time_ns() - start
    figures = {}
    for name in groups:
        common = before[name].keys() & after[name].keys()
        cpu = sum(after[name][pid][0] - before[name][pid][0] for pid in common)
        woken = sum(after[name][pid][1] - before[name][pid][1] for pid in common)
        figures[name] = (100 * cpu / taken, woken * 1e9 / taken)
    return figures


def stop(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    wait_until(lambda: not os.path.exists(f"/proc/{pid}") or
               pathlib.Path(f"/proc/{pid}/stat").read_text().split()[2] == "Z", 10, 0.05)


class Bench:
    def __init__(self, session, build):
        self.session = session
        self.bench = build / "window" / "qt" / "bench"
        self.pesan = build / "pesan"
        self.centres = centres()

    def launch(self, title, *command, env=None, preexec_fn=None):
        """(pid, ms) of a program started and mapped; its memory once shown."""
        # To a file: the program keeps x_watch's output open, and a pipe would wait for its end.
        out = self.session.folder / "launched"
        with open(out, "w") as launched:
            subprocess.run([self.bench / "x_watch", "launch", title, *map(str, command)],
                           stdout=launched, stderr=subprocess.DEVNULL,
                           env=env or self.session.environment(), preexec_fn=preexec_fn,
                           check=True)
        pid, ms = out.read_text().split()
        time.sleep(1)
        return int(pid), float(ms), resident_mib(int(pid))

    def centre(self, window, control):
        origin = window.origin
        return Point(origin.x + self.centres[control].x, origin.y + self.centres[control].y)

    def click_on(self, window, control):
        centre = self.centre(window, control)
        self.session.input("mousemove", centre.x, centre.y, "click", 1)

    def arm(self, at):
        window = wait_until(lambda: self.session.visible_window("Form1"), 10)
        self.fill(window, at)
        self.click_on(window, "TbStart")
        wait_until(lambda: window.unmapped, 10)

    def fill(self, window, at):
        """A message, and the time AT in place of the prefilled one."""
        self.click_on(window, "TxtPesan")
        self.session.input("type", "--delay", 5, "Benchmark")
        self.click_on(window, "TxtWaktu")
        self.session.input("key", "End", *["BackSpace"] * 5, "type", "--delay", 5, at)

    def start_up(self, runs):
        print(f"Start-up and memory ({runs} runs of each program, in turn) ...", file=sys.stderr)
        pid, _, _ = self.launch("Form1", self.pesan)  # warms the caches
        stop(pid)
        figures = {"pesan": [], "bare": [], "field": []}
        commands = {"pesan": ("Form1", self.pesan), "bare": ("Bare", self.bench / "bare_window"),
                    "field": ("Bare", self.bench / "bare_window", "field")}
        for run in range(runs):
            order = ("field", "bare", "pesan") if run % 2 else ("pesan", "bare", "field")
            for which in order:
                pid, ms, mib = self.launch(*commands[which])
                stop(pid)
                figures[which].append((ms, mib))
        return {which: (statistics.median(ms for ms, _ in runs_of),
                        statistics.median(mib for _, mib in runs_of))
                for which, runs_of in figures.items()}

    def armed(self, runs, seconds):
        print(f"Armed, beside a bare 50 ms timer loop ({runs} runs of {seconds} s) ...", file=sys.stderr)
        figures = []
        for _ in range(runs):
            bare = subprocess.Popen([self.bench / "bare_timer"], env=self.session.environment(),
                                    stderr=subprocess.DEVNULL)
            pid, _, _ = self.launch("Form1", self.pesan)
            self.arm((datetime.datetime.now() + datetime.timedelta(hours=12)).strftime("%H:%M"))
            time.sleep(2)
            before = (cpu_ns(pid), wakeups(pid), cpu_ns(bare.pid), wakeups(bare.pid), time.time_ns())
            time.sleep(seconds)
            after = (cpu_ns(pid), wakeups(pid), cpu_ns(bare.pid), wakeups(bare.pid), time.time_ns())
            c, w, b, v, t = (end - start for end, start in zip(after, before))
            figures.append((100 * c / t, w * 1e9 / t, 100 * b / t, v * 1e9 / t))
            stop(pid)
            bare.terminate()
            bare.wait()
        return [statistics.median(column) for column in zip(*figures)]

    def wine(self, runs, seconds, pesan_exe, bare_exe, prefixes):
        """(state, name): [CPU %, wake-ups/s] of pesan.exe and of the bare SetTimer programs side
        by side, each alone and with its whole prefix; medians over the runs."""
        print(f"Under Wine, beside bare 50 ms SetTimer programs ({runs} runs of 3 x {seconds} s)"
              " ...", file=sys.stderr)
        cores = sorted(os.sched_getaffinity(0))[-2:]

        def pinned():
            os.sched_setaffinity(0, cores)

        for prefix in prefixes.values():
            prefix.make()
        figures = {}
        for _ in range(runs):
            bares = {name: subprocess.Popen(["wine", bare_exe, *arguments],
                                            env=prefixes[name].environment(),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                            preexec_fn=pinned)
                     for name, arguments in (("bare", ()), ("bare window", ("window",)))}
            pid, _, _ = self.launch("Form1", "wine", pesan_exe, env=prefixes["pesan"].environment(),
                                    preexec_fn=pinned)
            window = self.session.visible_window("Form1")
            pids = {"pesan": pid, **{name: bare.pid for name, bare in bares.items()}}
            groups = {}
            for name in pids:
                groups[name] = lambda name=name: [pids[name]]
                groups[name + " prefix"] = lambda name=name: prefix_pids(prefixes[name].path)
            later = datetime.datetime.now() + datetime.timedelta(hours=12)
            self.fill(window, later.strftime("%H:%M"))
            start = self.centre(window, "TbStart")
            self.session.input("mousemove", start.x, start.y)
            time.sleep(2)
            states = {"shown": rates(groups, seconds)}
            self.session.input("click", 1)
            if not wait_until(lambda: window.unmapped, 10):
                raise RuntimeError("pesan.exe was not armed: its window still shows")
            time.sleep(2)
            states["on start"] = rates(groups, seconds)
            self.session.input("mousemove", 2, 2)
            time.sleep(2)
            states["away"] = rates(groups, seconds)
            for state, by_group in states.items():
                for group, pair in by_group.items():
                    figures.setdefault((state, group), []).append(pair)
            stop(pid)
            for bare in bares.values():
                bare.terminate()
                bare.wait()
            for prefix in prefixes.values():
                prefix.stop()
        return {key: [statistics.median(column) for column in zip(*pairs)]
                for key, pairs in figures.items()}

    def announcement_delays(self, runs):
        print(f"Announcement delay ({runs} runs, the clock moved to just before a minute) ...",
              file=sys.stderr)
        mapped = self.session.folder / "mapped"
        delays = []
        for run in range(runs):
            # A whole-second offset puts the program's clock 5 to 6 s before a minute, whose
            # start on the real clock is then known exactly.
            now = int(time.time())
            offset = (54 - now % 60 + 60) % 60
            minute = ((now + offset) // 60 + 1) * 60
            minute_real_ns = (minute - offset) * 1_000_000_000
            at = datetime.datetime.fromtimestamp(minute).strftime("%H:%M")
            with open(mapped, "w") as out:
                watcher = subprocess.Popen([self.bench / "x_watch", "mapped", "Announcement"],
                                           stdout=out, env=self.session.environment())
            wait_until(lambda: "ready" in mapped.read_text(), 10)
            environment = {"FAKETIME_DONT_FAKE_MONOTONIC": "1"}
            self.session.env.update(environment)
            pid, _, _ = self.launch("Form1", "faketime", "-f", f"+{offset}", self.pesan)
            self.arm(at)
            if time.time_ns() >= minute_real_ns:
                print(f"  run {run} armed too late, left out", file=sys.stderr)
            else:
                lines = wait_until(lambda: mapped.read_text().split()[1:], 20)
                delays.append((int(lines[0]) - minute_real_ns) / 1e6)
            watcher.terminate()
            watcher.wait()
            # faketime's child, the program, then faketime.
            subprocess.run(["pkill", "-P", str(pid)], check=False)
            stop(pid)
        return delays


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    start_runs = settings("START_RUNS", 10)
    armed_runs, armed_seconds = settings("ARMED_RUNS", 3), settings("ARMED_SECONDS", 60)
    announce_runs = settings("ANNOUNCE_RUNS", 15)
    wine_runs, wine_seconds = settings("WINE_RUNS", 3), settings("WINE_SECONDS", 60)
    pesan_exe = build / "win32" / "pesan.exe"
    bare_exe = build / "window" / "qt" / "bench" / "bare_set_timer.exe"
    missing = [str(path) for path in (pesan_exe, bare_exe) if not path.is_file()]
    if not shutil.which("wine"):
        missing.append("wine")
    with tempfile.TemporaryDirectory() as folder, Display(pathlib.Path(folder)) as session:
        # Kept in the build folder: a prefix takes Wine half a minute to make.
        prefixes = {name: Prefix(build / "window" / "qt" / "bench" /
                                 f"wineprefix-{name.replace(' ', '-')}", session)
                    for name in ("pesan", "bare", "bare window")}
        bench = Bench(session, build)
        start = bench.start_up(start_runs)
        cpu_pesan, wake_pesan, cpu_bare, wake_bare = bench.armed(armed_runs, armed_seconds)
        delays = bench.announcement_delays(announce_runs)
        wine = {} if missing else bench.wine(wine_runs, wine_seconds, pesan_exe, bare_exe,
                                             prefixes)
    (start_pesan, memory_pesan), (start_bare, memory_bare), (start_field, memory_field) = (
        start["pesan"], start["bare"], start["field"])
    delay_median = statistics.median(delays) if delays else float("nan")
    delay_p95 = p95(delays) if delays else float("nan")
    print(f"""
| measure | pesan | anchor | ratio | target |
|---|---|---|---|---|
| start of the process to the window mapped (ms) | {start_pesan:g} | {start_bare:g} (bare window) | {ratio(start_pesan, start_bare)} | ≤ 1.3 |
| resident memory once shown (MiB) | {memory_pesan:.1f} | {memory_bare:.1f} (bare window) | {ratio(memory_pesan, memory_bare)} | ≤ 1.3 |
| the same, beside a bare window with one text field: start (ms) | {start_pesan:g} | {start_field:g} | {ratio(start_pesan, start_field)} | |
| the same, beside a bare window with one text field: memory (MiB) | {memory_pesan:.1f} | {memory_field:.1f} | {ratio(memory_pesan, memory_field)} | |
| CPU while armed (% of one core) | {cpu_pesan:.4f} | {cpu_bare:.4f} (bare 50 ms timer) | {ratio(cpu_pesan, cpu_bare)} | ≤ 1.2 |
| wake-ups per second while armed | {wake_pesan:.2f} | {wake_bare:.2f} (bare 50 ms timer) | {ratio(wake_pesan, wake_bare)} | |
| announcement after its minute begins, median (ms) | {delay_median:.1f} | | | < 40 |
| announcement after its minute begins, 95th percentile (ms) | {delay_p95:.1f} | | | < 70 |
{wine_rows(wine)}
Medians of {start_runs} start-ups each, {armed_runs} armed runs of {armed_seconds} s, {len(delays)} announcements""", end="")
    if missing:
        print(f"; no Wine rows, for want of {', '.join(missing)}.")
    else:
        print(f", {wine_runs} Wine runs of {wine_seconds} s in each state.")


def wine_rows(wine):
    """The Wine rows of the table: pesan.exe beside the bare SetTimer programs."""
    if not wine:
        return ""
    states = {"shown": ("shown at rest, the pointer on start", ""),
              "on start": ("armed, the pointer left where start was clicked", "≤ 1.1"),
              "away": ("armed, the pointer moved away", "≤ 1.1")}
    anchors = (("bare", "", "bare 50 ms SetTimer", True),
               ("bare window", ", beside the timer of a hidden window", "its hidden window's",
                False),
               ("bare", ", the whole prefix", "bare SetTimer's", False))
    rows = []
    for state, (said, target) in states.items():
        for anchor, of, named, targeted in anchors:
            whole = " prefix" if "prefix" in of else ""
            cpu_pesan, wake_pesan = wine[(state, "pesan" + whole)]
            cpu_bare, wake_bare = wine[(state, anchor + whole)]
            aim = target if targeted else ""
            rows.append(f"| Wine, {said}{of}: CPU (% of one core) | {cpu_pesan:.3f} | "
                        f"{cpu_bare:.3f} ({named}) | {ratio(cpu_pesan, cpu_bare)} | {aim} |")
            rows.append(f"| Wine, {said}{of}: wake-ups per second | {wake_pesan:.1f} | "
                        f"{wake_bare:.1f} ({named}) | {ratio(wake_pesan, wake_bare)} | {aim} |")
    return "\n".join(rows) + "\n"


if __name__ == "__main__":
    main()
