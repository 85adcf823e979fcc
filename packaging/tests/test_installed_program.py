"""The program that a package installed starts and shows its picture (deb.sh runs this with
PESAN_E2E_PROGRAM set to it)."""
import pytest

from pesan_e2e import wait_until


@pytest.fixture
def display(sessions):
    return sessions.xvfb(backdrop="3a6ea5", accessible=False)


def test_the_installed_program_shows_its_picture(pesan, record):
    record.step(f"{pesan.command[0]} starts and shows its picture")
    pesan.start()
    window = pesan.window()
    shown = wait_until(lambda: pesan.shows_picture(window.origin), 20)
    assert shown, ("the installed program does not show its picture: "
                   f"{pesan.shows_picture(window.origin).report}")
