"""Moving the window by dragging its picture, with any button; a drag that starts on a field or
a click area leaves it in place. With a window manager (openbox) the window manager moves it;
without one the program moves it by hand."""
import pytest


@pytest.fixture(params=[False, True], ids=["no_wm", "wm"])
def display(request, sessions):
    return sessions.xvfb(wm=request.param)


# The drags that start on the controls end off them, so that a release elsewhere is no click.
DRAGS_THAT_STAY = [
    ("TxtPesan", 1, 80, 50),
    ("TxtWaktu", 1, 80, 50),
    ("TbStart", 1, 0, 60),
    ("TbStart", 3, 0, 60),
    ("Label1", 1, 60, 60),
    ("Label1", 3, 60, 60),
]


def test_drag(pesan, skin, record):
    record.step("the program starts")
    pesan.start()
    window = pesan.window()
    start = window.origin
    opaque = skin.probe("opaque")

    record.step("a drag on the picture with each button moves the window")
    for button in (1, 2, 3):
        pesan.drag(button, opaque, 40, -26)

    # A click on the picture is a press released at once, which moves nothing, and the window
    # stays put when the pointer moves on.
    record.step("a click on the picture, and drags that start on the fields and the click areas, "
                "leave it in place")
    pesan.click_picture(opaque)
    for control, button, dx, dy in DRAGS_THAT_STAY:
        pesan.drag(button, control, dx, dy, moves=False)
    # The program handles this one after the presses before it.
    pesan.drag(1, opaque, -30, 30)
    expected = start + (3 * 40 - 30, -3 * 26 + 30)
    assert window.origin == expected, (
        f"the window is at {window.origin}, not at {expected}: "
        "a click or a press on a control moved it")
    assert pesan.running, "the program ended"
    assert pesan.no_box("Info"), "a drag off the start area clicked it"
