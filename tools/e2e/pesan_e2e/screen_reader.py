"""A screen reader in a session: Orca, its speech, braille and key echo off, what it would have
said read from its debug log ("SPEECH OUTPUT: '...'" lines), as it writes them.

Orca refuses to start while another Orca of the same user runs anywhere in sight, so a test that
starts one is marked private_namespaces, where it sees only its own. It writes its debug log
through a buffer, which a file would hold back until it fills: the log goes to a terminal of the
harness's own, where Python flushes each line, and is copied from there to orca.log.
"""
import os
import re
import select
import threading
import tty

from pesan_e2e.waiting import wait_until

# "SPEECH OUTPUT: 'TEXT'", then the voice's settings as a dict.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*\{.*\}\s*$")


class Orca:
    def __init__(self, session, seconds=60):
        session.require("orca")
        self.session = session
        self.log = session.folder / "orca.log"
        home = session.folder / "orca-home"
        prefs = home / "prefs"
        prefs.mkdir(parents=True)
        self._lines = []
        self._partial = b""
        self._lock = threading.Lock()
        self._done = threading.Event()
        self._terminal, writer = os.openpty()
        tty.setraw(writer)
        self._writer = writer
        self._reader = threading.Thread(target=self._copy, daemon=True)
        self._reader.start()
        session.later(self._close)
        # Its settings, and the desktop settings it reads, the session's own.
        env = {"HOME": str(home), "XDG_CONFIG_HOME": str(home / "config"),
               "XDG_DATA_HOME": str(home / "data"), "XDG_CACHE_HOME": str(home / "cache"),
               "GSETTINGS_BACKEND": "memory"}
        self.process = session.spawn("orca", "--debug-file", os.ttyname(writer), "-u", prefs,
                                     "-d", "speech,braille,key-echo",
                                     log=session.folder / "orca.out", env=env)
        # Once its event listeners are registered, it presents what follows.
        ready = "ORCA: Startup complete notification made"
        wait_until(lambda: self._has(ready) or not self.process.running, seconds)
        if not self._has(ready) or not self.process.running:
            out = (session.folder / "orca.out").read_text(errors="replace")
            raise AssertionError(f"Orca did not start: {out}\n(its log: {self.log})")

    def _copy(self):
        with open(self.log, "ab") as log:
            while not self._done.is_set():
                ready, _, _ = select.select([self._terminal], [], [], 0.1)
                if not ready:
                    continue
                try:
                    chunk = os.read(self._terminal, 65536)
                except OSError:
                    break
                log.write(chunk)
                log.flush()
                with self._lock:
                    *lines, self._partial = (self._partial + chunk).split(b"\n")
                    self._lines += [line.decode(errors="replace") for line in lines]

    def _close(self):
        self._done.set()
        self._reader.join(5)
        os.close(self._terminal)
        os.close(self._writer)

    def _has(self, text):
        with self._lock:
            return any(text in line for line in self._lines)

    def mark(self):
        """Where its log is now: what it says from here on is what says(since=) reads."""
        with self._lock:
            return len(self._lines)

    def spoken(self, since=0):
        """What it said, one utterance an item, since a mark."""
        with self._lock:
            lines = self._lines[since:]
        return [found.group(1) for found in map(_SPOKEN.search, lines) if found]

    def says(self, text, since=0, seconds=30):
        """It says TEXT, within one utterance, since the mark; the utterance, or None."""
        return wait_until(lambda: next((said for said in self.spoken(since) if text in said),
                                       None), seconds)
