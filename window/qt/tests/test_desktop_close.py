"""The window manager's close of the Linux program's window on the desktops people run ends the
program with status 0, natively on Wayland and through Xwayland, as the close area does: never a
process left running without a window. On mutter and GNOME Shell by their own Alt+F4; on KWin
and sway by the compositor's close of the window, which is what their Alt+F4 does (their
sessions here bind no keys: KWin's shortcuts need its global shortcut service, and the test's
sway has no bindings)."""
import subprocess

import pytest

from desktop_table import DESKTOPS
from pesan_e2e import wait_until
from pesan_e2e.desktops import DesktopProgram

pytestmark = pytest.mark.ctest(timeout=120, labels=["desktop"])


def closed_by_the_compositor(session, title):
    if session.kind in ("mutter", "gnome-shell"):
        session.input("key", "alt+F4")
    elif session.kind == "kwin":
        session.run_script(
            "var list = workspace.clientList();\n"
            "for (var i = 0; i < list.length; ++i)\n"
            f'    if (list[i].caption == "{title}") list[i].closeWindow();'
        )
    else:
        done = subprocess.run(["swaymsg", f'[title="^{title}$"]', "kill"], capture_output=True,
                              text=True, env=session.environment())
        assert done.returncode == 0, f"swaymsg: {done.stderr.strip()}"


@pytest.mark.private_namespaces
@pytest.mark.parametrize("desktop", [pytest.param(d, id=d.id) for d in DESKTOPS])
def test_the_window_managers_close_ends_the_program(desktop, sessions, tools, record):
    session = sessions.start(desktop.desktop, xwayland=desktop.mode == "xwayland", scale=1,
                             size=(1280, 800), backdrop="ff00ff")
    pesan = DesktopProgram(session, tools.program)
    record.step(f"the program starts on {desktop.name}, {desktop.mode}; the message field takes a "
                "click")
    pesan.start()
    pesan.window()
    clicks = 0

    def takes_the_click():
        nonlocal clicks
        clicks += 1
        pesan.click_on("TxtPesan")
        return wait_until(lambda: pesan.accessible("TxtPesan").focused, 1)

    assert wait_until(takes_the_click, 10), "the message field takes no click"
    if clicks > 1:
        record.note(f"the field took the click only the {clicks}th time")

    record.step(f"{desktop.name} closes the window: the program ends with status 0")
    closed_by_the_compositor(session, pesan.title)
    pesan.ends_with(0)
