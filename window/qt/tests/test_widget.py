"""The widget's own tests (fm_pesan_test, with a scripted clock) on a virtual X server of
their own."""
import os
import subprocess

from pesan_e2e import step


def test_widget(sessions):
    session = sessions.xvfb(accessible=False)
    test = os.environ["PESAN_E2E_WIDGET_TEST"]
    step(f"{os.path.basename(test)} runs on a virtual X server")
    done = subprocess.run([test], env=session.environment(), capture_output=True, text=True)
    print(done.stdout, done.stderr)
    assert done.returncode == 0, f"{os.path.basename(test)} ended with status {done.returncode}"
