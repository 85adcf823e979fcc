"""A program's controls as a screen reader finds them: by accessible name, over AT-SPI."""
import json
import pathlib
import select
import subprocess
import sys
from typing import NamedTuple

from pesan_e2e.geometry import Rect
from pesan_e2e.waiting import NotYet


class Accessible(NamedTuple):
    name: str
    role: str
    extents: Rect
    states: frozenset
    # A text's caret offset and length; None for what holds no text.
    caret: int = None
    characters: int = None

    @property
    def enabled(self):
        return "enabled" in self.states

    @property
    def focused(self):
        return "focused" in self.states


class Accessibility:
    """The session's agent (atspi_agent.py), started when first asked."""

    def __init__(self, session):
        self.session = session
        self._agent = None

    def _start(self):
        package_parent = pathlib.Path(__file__).resolve().parent.parent
        env = self.session.environment({"PYTHONPATH": str(package_parent)})
        log = open(self.session.folder / "atspi-agent.log", "ab")
        self._agent = subprocess.Popen([sys.executable, "-m", "pesan_e2e.atspi_agent"],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                                       env=env, text=True, start_new_session=True)
        log.close()

    def objects(self, group, seconds=30, texts=False):
        """Every named object of the processes of that group; with TEXTS, unnamed texts too."""
        reply = self._ask({"group": group, "texts": texts}, seconds)
        return [Accessible(found["name"], found["role"],
                           Rect(*found["extents"]) if found["extents"] else None,
                           frozenset(found["states"]), found.get("caret"),
                           found.get("characters"))
                for found in reply["objects"]]

    def text(self, group, name, seconds=30):
        """What a reader reads of the text object of that name (see atspi_agent.py), or None."""
        return self._ask({"group": group, "text": name}, seconds)["text"]

    def _ask(self, question, seconds):
        if self._agent is None:
            self._start()
        self._agent.stdin.write(json.dumps(question) + "\n")
        self._agent.stdin.flush()
        ready, _, _ = select.select([self._agent.stdout], [], [], seconds)
        if not ready:
            raise AssertionError(f"AT-SPI gave no answer within {seconds} s")
        reply = json.loads(self._agent.stdout.readline() or '{"error": "the agent ended"}')
        if reply.get("changing"):
            raise NotYet(f"AT-SPI: {reply['error']}")
        if "error" in reply:
            raise AssertionError(f"AT-SPI: {reply['error']}")
        return reply

    def close(self):
        if self._agent is not None:
            self._agent.stdin.close()
            try:
                self._agent.wait(5)
            except subprocess.TimeoutExpired:
                self._agent.kill()
                self._agent.wait()
            self._agent.stdout.close()
