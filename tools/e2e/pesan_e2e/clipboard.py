"""The X clipboard (xclip): text offered to a program, and text a program copies."""
import itertools
import subprocess
import time

from pesan_e2e.waiting import wait_until

_holders = itertools.count(1)


class Clipboard:
    def __init__(self, session):
        self.session = session

    def holds(self, path):
        """The clipboard offers the file's text (UTF-8), until a program copies. Ready when
        xclip says it owns the clipboard: reading a long text back to see would keep xclip busy
        while the program under test asks for it (Wine then gives up and takes other text)."""
        log = self.session.folder / f"xclip-{next(_holders)}.log"
        self.session.spawn("xclip", "-quiet", "-selection", "clipboard", "-i", path, log=log)
        assert wait_until(lambda: "Waiting for selection requests" in log.read_text(), 10), (
            f"xclip did not take the clipboard: {log.read_text()}")

    def read(self):
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                              env=self.session.environment())
        return done.stdout if done.returncode == 0 else None

    def copied_from(self, point, out):
        """A click on that point of the screen, then ctrl+a ctrl+c: the text copied, kept in
        OUT. Fails if nothing new reaches the clipboard."""
        marker = self.session.folder / "clipboard-marker.txt"
        marker.write_text(f"nothing copied yet {time.time_ns()}\n")
        self.holds(marker)
        self.session.input("mousemove", point[0], point[1], "click", 1, "key", "ctrl+a", "ctrl+c")
        assert wait_until(lambda: self.read() not in (None, marker.read_bytes()), 10), (
            "nothing was copied to the clipboard")
        out.write_bytes(self.read())
        return out
