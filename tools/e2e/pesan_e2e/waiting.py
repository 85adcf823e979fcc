"""Waiting for conditions, never for a fixed time: the machine may be busy."""
import time

from pesan_e2e.x11 import GONE as _X11_GONE


class NotYet(Exception):
    """What a query raises when what it looks at changed under it (a window that went while its
    objects were read): asked again, it may answer."""


# What means "not yet" to a condition: the window or process it asked about just went. Any
# other error is a query that does not work, which waiting longer would only hide.
NOT_YET = (NotYet, ProcessLookupError, *_X11_GONE)


def wait_until(condition, seconds=10.0, every=0.05):
    """The first true value of condition(), polled until `seconds` have passed; None then.
    A condition that raises NOT_YET counts as false; any other error is raised."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = condition()
        except NOT_YET:
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(every)


def stays(condition, seconds, every=0.05, looks=3):
    """Whether condition() holds at every look for `seconds`, and for LOOKS looks at least (a
    slow query is looked at for longer). A look that raised NOT_YET saw nothing: a condition
    not seen LOOKS times in ten times `seconds` has not been looked at, and fails."""
    started = time.monotonic()
    seen = 0
    while True:
        try:
            if not condition():
                return False
            seen += 1
        except NOT_YET:
            pass
        passed = time.monotonic() - started
        if passed >= seconds and seen >= looks:
            return True
        if passed >= 10 * seconds:
            raise AssertionError(f"seen {seen} times in {passed:.1f} s, too few to tell it stays")
        time.sleep(every)
