"""The real clock, moved for the program alone with libfaketime: monotonic time, which timers
use, stays real."""
import datetime
import os
import pathlib
import time

from pesan_e2e import multiarch

# How far from its minute, by the real clock, an announcement is seen on time, in ms. Not
# earlier than a second: the test takes its start a moment before the program's clock starts.
# Not later than a few seconds: the program looks each 50 ms, but on a busy two-core machine
# its tick, the window manager's mapping of the box and the harness's polls of the screen may
# each fall behind by a second; an alarm a tick or a minute late is later than this.
EARLY_MS = 1000
LATE_MS = 5000


def on_time(late_by_ms):
    """Whether what came LATE_BY_MS after it was due (negative: before) came on time."""
    return -EARLY_MS < late_by_ms <= LATE_MS


def starting_at(when):
    """The wrapper that starts a program with its clock at WHEN ("YYYY-MM-DD hh:mm:ss", local
    time), from then on at the real pace."""
    return {"FAKETIME_DONT_FAKE_MONOTONIC": "1"}, ["faketime", "-f", f"@{when}"]


class FakedClock:
    """A clock the test sets while the program runs: start the program with its environment,
    then set() it whenever the program's clock is to read a time."""

    def __init__(self, folder: pathlib.Path):
        self.file = folder / "faked-clock"
        library = multiarch.library("faketime/libfaketime.so.1", "faketime")
        self.env = {"LD_PRELOAD": str(library), "FAKETIME_TIMESTAMP_FILE": str(self.file),
                    "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}

    def set(self, when):
        target = datetime.datetime.strptime(when, "%Y-%m-%d %H:%M:%S").timestamp()
        offset = round(target - time.time())
        # Replaced whole, so that the program never reads half a line.
        new = self.file.with_suffix(".new")
        new.write_text(f"{offset:+d}\n")
        os.replace(new, self.file)


def forget(pid):
    """libfaketime (and its faketime wrapper) names its shared memory by the process id and
    removes it only at a normal exit: a later program given the same id would not start."""
    for name in (f"faketime_shm_{pid}", f"sem.faketime_sem_{pid}"):
        pathlib.Path("/dev/shm", name).unlink(missing_ok=True)
