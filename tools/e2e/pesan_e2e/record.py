"""The test's record: its folder, its named steps, the checks that failed on the way, and what a
failure keeps (the screen, the windows, the program's output)."""
import pathlib
import shutil
import sys


class Record:
    def __init__(self, folder: pathlib.Path):
        self.folder = folder
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        self.steps = []
        self.later = []
        self.unchecked = []
        # Called at a failure, each returning lines for the report: sessions (the screen, the
        # windows) and programs (their output) add theirs.
        self.witnesses = []

    @property
    def where(self):
        if not self.steps:
            return "before the first step"
        return f"at step {len(self.steps)} ({self.steps[-1]})"

    def step(self, text):
        """What the user does or sees next; a failure names it."""
        self.steps.append(text)
        print(f"step {len(self.steps)}: {text}", flush=True)

    def note(self, text):
        print(f"  note: {text}", flush=True)

    def check_later(self, holds, seen):
        """A check that the rest of the road does not hang on: the test goes on, to find what
        else is wrong, and fails at its end. The screen is kept as failure-STEP.png."""
        if holds:
            return True
        self.later.append(f"{self.where}: {seen}")
        print(f"FAIL {self.where}, going on: {seen}", file=sys.stderr, flush=True)
        self.witness(f"failure-{len(self.steps)}", quiet=True)
        return False

    def uncheck(self, why):
        """A check this session gives no way to make: the road goes on, and a road that passed
        ends as a skip that says which checks it left out, and why."""
        self.unchecked.append(f"{self.where}: {why}")
        print(f"UNCHECKED {self.where}: {why}", flush=True)

    def witness(self, name="failure", quiet=False):
        """What a failure keeps, as lines for the report."""
        lines = []
        for witness in list(self.witnesses):
            try:
                lines += witness(name)
            except Exception as error:  # noqa: BLE001 - a broken session must not hide the failure
                lines.append(f"({witness.__qualname__} failed: {error})")
        return [] if quiet else lines
