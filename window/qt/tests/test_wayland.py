"""The window on Wayland, in weston's headless compositor over a solid background: the
background shows exactly where the picture is pure white, the drawing everywhere else."""
import pytest

from pesan_e2e import wait_until


@pytest.fixture
def display(sessions):
    return sessions.weston(backdrop="ff00ff", size=(1024, 768), accessible=False)


def test_the_shape_on_wayland(pesan, record):
    record.step("the program starts on Wayland")
    pesan.start()

    record.step("the screen shows the picture cut to its shape, wherever weston put it")
    wait_until(pesan.shows_picture, 30)  # the first paint
    shown = pesan.shows_picture()
    assert shown, f"the screen differs from the picture: {shown.report}"
    assert pesan.running, "the program ended"
