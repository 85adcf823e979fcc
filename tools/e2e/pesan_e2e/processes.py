"""The processes a test starts: each in a process group of its own, its output in a log of the
test's folder, never the test's own output (a runner waiting for that would wait for a
leftover), and ended with everything it started."""
import os
import signal
import subprocess
import time


class Process:
    def __init__(self, command, log, env=None, **popen):
        self.command = [str(part) for part in command]
        self.log = log
        with open(log, "ab") as out:
            self.popen = subprocess.Popen(self.command, stdin=subprocess.DEVNULL, stdout=out,
                                          stderr=subprocess.STDOUT, env=env,
                                          start_new_session=True, **popen)
        self.pid = self.popen.pid

    @property
    def running(self):
        return self.popen.poll() is None

    @property
    def status(self):
        return self.popen.poll()

    def wait(self, seconds):
        try:
            return self.popen.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self, seconds=5):
        """Ends its process group, politely first."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.pid, sig)
            except ProcessLookupError:
                pass
            if self.wait(seconds) is not None and not group_alive(self.pid):
                break
        self.popen.wait()


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except (ProcessLookupError, PermissionError):
        return False


def group_members(pgid):
    """The process ids of a process group, oldest first."""
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.getpgid(int(entry)) == pgid:
                    members.append(int(entry))
            except ProcessLookupError:
                pass
    return sorted(members)


def elapsed_ms(since_ns):
    return (time.time_ns() - since_ns) // 1_000_000
