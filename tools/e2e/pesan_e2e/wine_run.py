"""Runs a Windows test program under Wine, in the build's one Wine prefix: the cross build's
emulator for CTest. The prefix is made on first use and serves one program at a time. With --wm
the program gets an X session of the harness's own with a window manager (Xvfb and openbox), as
on a desktop, and a Wine server of its own; listing a GoogleTest program's tests needs no
display. Programs without a display share one Wine server, which --end ends (CTest's cleanup of
the run).

Usage: python3 -m pesan_e2e.wine_run PREFIX [--wm] [PROGRAM.exe [ARGUMENT...]]  (no program: the
       prefix alone)
       python3 -m pesan_e2e.wine_run PREFIX --end
"""
import contextlib
import fcntl
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile

from pesan_e2e.record import Record
from pesan_e2e.sessions import XvfbSession
from pesan_e2e.wine import Prefix


@contextlib.contextmanager
def one_at_a_time(prefix):
    """Ending one program's session ends every Wine process of the prefix: so one at a time,
    whoever runs it (CTest's lock covers only the tests it runs, not their listing)."""
    prefix.path.parent.mkdir(parents=True, exist_ok=True)
    with open(f"{prefix.path}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def run(prefix, command):
    """The program's status. Wine's own processes outlive it and keep what it writes to open,
    which would keep CTest waiting for them: so its output goes through files, passed on when it
    ends."""
    prefix.serve()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as errors:
        status = subprocess.run(["wine", *command], env=prefix.environment(),
                                stdin=subprocess.DEVNULL, stdout=out, stderr=errors).returncode
        for stream, written in ((sys.stdout, out), (sys.stderr, errors)):
            written.seek(0)
            stream.buffer.write(written.read())
            stream.flush()
    return status


def main(argv):
    if not argv or argv[0].startswith("-"):
        print(__doc__.split("Usage: ")[1], file=sys.stderr)
        return 2
    prefix, command = Prefix(argv[0]), argv[1:]
    flag = command.pop(0) if command and command[0] in ("--wm", "--end") else None
    # A runner's timeout: the session and the prefix's processes still end.
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))
    if shutil.which("wine") is None:
        print("wine is not installed; tools/setup.sh test installs it", file=sys.stderr)
        return 1
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        os.environ.pop(name, None)

    with one_at_a_time(prefix):
        if flag == "--end":
            prefix.stop()
            return 0
        if not command:
            # Made, or brought up to date at 96 dpi whatever a test cut short left.
            prefix.make()
            return 0
        if not (prefix.path / "system.reg").is_file():
            prefix.make()
        if "--gtest_list_tests" in command:
            # CTest lists the tests even when it runs none, and then ends no server: nothing
            # may stay.
            try:
                return run(prefix, command)
            finally:
                prefix.stop()
        if flag != "--wm":
            return run(prefix, command)

        # What ran before, without a display, must not serve this program's windows.
        prefix.stop()
        with tempfile.TemporaryDirectory(prefix="wine-run-") as folder, \
                XvfbSession(Record(pathlib.Path(folder) / "session"), tools=None, wm=True,
                            accessible=False) as session:
            prefix.session = session
            session.later(prefix.stop)
            return run(prefix, command)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
