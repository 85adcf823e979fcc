"""The registry values a Wine test changes are put back at its end, even when it fails: a value
that was there gets back what it held before the test's first change, one that was not goes.
Left changed, every later test would meet another system (a dpi of 144, say) than it asks for."""
import pytest

pytestmark = pytest.mark.ctest(timeout=120)

# The failing test runs in a pytest of its own.
pytest_plugins = ["pytester"]

# What the tests share: the Windows program reads these from its next start on.
DESKTOP = r"Control Panel\Desktop"
COLOURS = r"Control Panel\Colors"
ADDED = "PesanTestColour"

FAILING_TEST = f'''
from pesan_e2e.wine import pesan_exe_file, wine_prefix, wine_settings, windows_program


def test_changes_then_fails(sessions, windows_program):
    pesan = windows_program(sessions.xvfb(accessible=False))
    pesan.set_dpi(120)
    pesan.set_dpi(144)
    pesan.set_colour("{ADDED}", "1 2 3")
    assert pesan.prefix.query(r"{DESKTOP}", "LogPixels", "REG_DWORD") == "0x90"
    assert pesan.prefix.query(r"{COLOURS}", "{ADDED}", "REG_SZ") == "1 2 3"
    assert False, "failed after its changes"
'''


def test_a_failed_tests_changes_are_put_back(sessions, wine_prefix, pytester, monkeypatch, record):
    session = sessions.xvfb(accessible=False)
    session.later(wine_prefix.stop)
    wine_prefix.session, wine_prefix.log = session, session.folder / "wine.log"

    record.step(f"before: the prefix gives 96 dpi and has no colour {ADDED}")
    # What a run of this test cut short may have left.
    wine_prefix.delete(COLOURS, ADDED)
    dpi = wine_prefix.query(DESKTOP, "LogPixels", "REG_DWORD")
    assert dpi == "0x60", f"the prefix's LogPixels is {dpi} before the test"
    assert wine_prefix.query(COLOURS, ADDED, "REG_SZ") is None, f"the prefix has {ADDED} already"

    record.step("a test sets the dpi to 120, then 144, adds the colour, and fails")
    monkeypatch.setenv("PESAN_E2E_OUTPUT", str(session.folder / "failing"))
    pytester.makepyfile(test_failing=FAILING_TEST)
    inner = pytester.runpytest_subprocess("-p", "pesan_e2e.plugin", "-p", "no:cacheprovider")
    print(inner.stdout.str())
    assert "failed after its changes" in inner.stdout.str(), "the test did not get past its changes"
    inner.assert_outcomes(failed=1)

    record.step("after it: the prefix gives 96 dpi again, and the colour it added is gone")
    wine_prefix.stop()
    dpi = wine_prefix.query(DESKTOP, "LogPixels", "REG_DWORD")
    assert dpi == "0x60", f"the prefix's LogPixels is {dpi} after the test, not 0x60 (96)"
    colour = wine_prefix.query(COLOURS, ADDED, "REG_SZ")
    assert colour is None, f"the colour {ADDED} the test added stayed: {colour}"
