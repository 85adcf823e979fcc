"""The window's shape on X11: the backdrop shows exactly where the picture is pure white, and a
click there reaches the window beneath. The window has alpha, transparent where it is cut out,
where the server offers a visual with it; on a server without one it is cut out alike. At Qt's
scale factors 1 and 2."""
import pytest

from pesan_e2e import wait_until
from pesan_e2e.controls import ACCESSIBLE_NAMES

CASES = {
    "scale1": (1, True),
    "scale2": (2, True),
    "scale1_no_alpha": (1, False),
}


@pytest.fixture(params=CASES.values(), ids=CASES.keys())
def case(request):
    return request.param


@pytest.fixture
def display(sessions, case):
    _, alpha_visual = case
    return sessions.xvfb(backdrop="ff00ff", alpha_visual=alpha_visual)


def test_shape(display, pesan, skin, case, record):
    scale, alpha_visual = case
    backdrop = display.backdrop_window
    depth = 32 if alpha_visual else 24

    record.step(f"the program starts at scale {scale} and its window opens centred")
    pesan.start(env={"QT_SCALE_FACTOR": str(scale)})
    window = pesan.window()
    width, height = skin.layout()["FmPesan"].size
    assert window.size == (width * scale, height * scale), (
        f"the window is {window.size}, not {width} x {height} times {scale}")
    assert display.is_centred(window), f"the window is at {window.origin}, not centred"
    assert window.depth == depth, f"the window is {window.depth} bits deep, not {depth}"

    # Qt 6.4 tells AT-SPI unscaled places at a scale factor: there only the names are checked.
    where = ", where the window shows it" if scale == 1 else ""
    record.step(f"a screen reader finds each control by its name{where}")
    for control in ACCESSIBLE_NAMES:
        found = pesan.accessible(control)
        shown = pesan.layout_place(control)
        assert scale != 1 or found.extents == shown, (
            f"AT-SPI has {control} ({found.name}) at {found.extents}, the window shows it at {shown}")

    record.step("the screen shows the picture cut to its shape")
    wait_until(lambda: pesan.shows_picture(window.origin), 20)  # the first paint
    shown = pesan.shows_picture(window.origin)
    assert shown, f"the screen differs from the picture: {shown.report}"

    record.step("the pointer over a keyed-out pixel is over the backdrop, over drawn ones over the "
                "window")
    keyed, opaque, near_white = skin.probe("keyed"), skin.probe("opaque"), skin.probes["near-white"]
    expected = [(keyed, backdrop, "keyed-out"), (opaque, window, "drawn")]
    if near_white is not None:
        expected.append((near_white, window, "near-white"))
    for pixel, target, kind in expected:
        assert wait_until(lambda: pesan.window_under(pixel) == target, 5), (
            f"the pointer over {kind} pixel {pixel} is over {pesan.window_under(pixel)}, "
            f"not {target}")

    # The backdrop's presses are counted, so a click on a keyed-out pixel must add one and a
    # click on the drawing none (the keyed click after it proves it was handled).
    record.step("a click on a keyed-out pixel reaches the backdrop, one on the drawing does not")
    presses_log = display.folder / "presses.txt"
    display.spawn("stdbuf", "-oL", "xev", "-id", backdrop.id, "-event", "button", log=presses_log)

    def presses():
        return sum(line.startswith("ButtonPress") for line in presses_log.read_text().splitlines())

    def listening():  # until xev listens
        pesan.click_at((5, 5))
        return presses() >= 1
    assert wait_until(listening, 30), "xev heard no press on the backdrop"
    before = presses()
    pesan.click_picture(keyed)
    assert wait_until(lambda: presses() >= before + 1, 5), (
        "a click on a keyed-out pixel did not reach the backdrop")
    pesan.click_picture(opaque)
    pesan.click_picture(keyed)
    assert wait_until(lambda: presses() >= before + 2, 5), (
        "the second keyed-out click did not reach the backdrop")
    assert presses() == before + 2, "a click on the drawing reached the backdrop"
    assert pesan.running, "the program ended"
