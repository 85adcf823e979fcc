"""Waiting for conditions, never for a fixed time: the machine may be busy."""
import time


def wait_until(condition, seconds=10.0, every=0.05):
    """The first true value of condition(), polled until `seconds` have passed; None then.
    A condition that raises counts as false (a window may go while it is looked at)."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = condition()
        except Exception:  # noqa: BLE001 - a condition may meet a window that just went
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(every)
