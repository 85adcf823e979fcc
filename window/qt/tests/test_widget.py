"""The widget's own tests (fm_pesan_test, with a scripted clock), each function on a virtual X
server of its own: the functions are the program's, as it lists them."""
import os
import pathlib
import subprocess

import pytest

pytestmark = pytest.mark.ctest(timeout=60)


def widget_test():
    build = pathlib.Path(os.environ.get("PESAN_E2E_BUILD", "build"))
    return pathlib.Path(os.environ.get("PESAN_E2E_WIDGET_TEST",
                                       build / "window" / "qt" / "tests" / "fm_pesan_test"))


def functions():
    """The program's test functions, listed without a display."""
    listed = subprocess.run([widget_test(), "-functions"], capture_output=True, text=True,
                            env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}, check=True)
    return [line.removesuffix("()") for line in listed.stdout.split()]


@pytest.mark.parametrize("function", functions())
def test_widget(sessions, function, record):
    session = sessions.xvfb(accessible=False)
    record.step(f"{widget_test().name} {function} runs on a virtual X server")
    done = subprocess.run([widget_test(), function], env=session.environment(),
                          capture_output=True, text=True)
    print(done.stdout, done.stderr)
    assert done.returncode == 0, f"{function} ended with status {done.returncode}"
