"""The harness's waits (pesan_e2e/waiting.py): a window that went while it was looked at is
"not yet", a query that cannot work is an error, and a look that saw nothing is no look."""
import time

import pytest
import Xlib.error

from pesan_e2e.waiting import NotYet, stays, wait_until

pytestmark = pytest.mark.ctest(timeout=60)


def raising(*errors):
    """A condition that raises each of ERRORS in turn, then is true."""
    left = list(errors)

    def condition():
        if left:
            raise left.pop(0)
        return "seen"
    return condition


def window_gone():
    # Made as python-xlib makes it from the server's error, without a server to read it from.
    return Xlib.error.BadWindow.__new__(Xlib.error.BadWindow)


@pytest.mark.parametrize("gone", [NotYet("changing"), ProcessLookupError(), window_gone()],
                         ids=["changing", "process_gone", "x11_window_gone"])
def test_a_window_or_process_gone_is_not_yet(gone):
    assert wait_until(raising(gone, gone), 5, every=0.01) == "seen"


@pytest.mark.parametrize("broken", [AssertionError("AT-SPI gave no answer"),
                                    FileNotFoundError("xdotool"), KeyError("TxtPesan")],
                         ids=["assertion", "tool_missing", "lookup"])
def test_a_query_that_fails_is_raised(broken):
    with pytest.raises(type(broken)):
        wait_until(raising(*[broken] * 1000), 0.2, every=0.01)


def test_stays_holds_when_every_look_holds():
    assert stays(lambda: True, 0.2, every=0.01)


def test_stays_fails_at_the_first_look_that_does_not_hold():
    looks = iter([True, True, False])
    assert not stays(lambda: next(looks, True), 5, every=0.01)


def test_stays_fails_when_it_never_saw():
    with pytest.raises(AssertionError, match="seen 0 times"):
        stays(raising(*[NotYet("changing")] * 1000), 0.2, every=0.01)


def test_stays_looks_for_longer_at_a_slow_query():
    seen = []

    def slow():
        seen.append(True)
        time.sleep(0.15)
        return True
    assert stays(slow, 0.2, every=0.01)
    assert len(seen) >= 3
