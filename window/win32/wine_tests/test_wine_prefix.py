"""Creates (or brings up to date) the Wine prefix that the Wine tests of this build share."""
import subprocess

from pesan_e2e import note, step


def test_the_prefix_is_made(sessions, wine_prefix, pesan_exe_file):
    """Skipped, as the tests it serves, where pesan.exe is not built."""
    session = sessions.xvfb(accessible=False)
    session.later(wine_prefix.stop)
    wine_prefix.session, wine_prefix.log = session, session.folder / "wine.log"
    step(f"wineboot makes the prefix {wine_prefix.path}")
    wine_prefix.make()
    step("the prefix gives programs 96 dpi, whatever a test that was cut short left")
    wine_prefix.stop()
    dpi = wine_prefix.query(r"Control Panel\Desktop", "LogPixels", "REG_DWORD")
    assert dpi == "0x60", f"the prefix's LogPixels is {dpi}, not 96"
    version = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    note(f"Wine prefix ready: {wine_prefix.path} ({version})")
