"""The test's record (pesan_e2e/record.py) as the test's outcome: a road that passed but left
out checks its session gives no way to make ends as a skip that says which and why; a failed
check still fails it."""
import os
import textwrap

import pytest

pytestmark = pytest.mark.ctest(timeout=60)

pytest_plugins = ["pytester"]


def outcome_of(pytester, monkeypatch, body, marks=""):
    monkeypatch.setenv("PESAN_E2E_OUTPUT", str(pytester.path / "output"))
    pytester.makepyfile(test_road=textwrap.dedent('''\
        import pytest


        ''') + marks + textwrap.dedent('''\
        def test_road(record):
            record.step("the first step")
        ''') + textwrap.indent(textwrap.dedent(body), "    "))
    return pytester.runpytest_subprocess("-p", "pesan_e2e.plugin", "-rs")


# A desktop's road runs in namespaces of its own, its reports sent back through a pipe.
@pytest.mark.parametrize("marks", ["", "@pytest.mark.private_namespaces\n"],
                         ids=["here", "in_private_namespaces"])
def test_a_road_that_left_out_a_check_is_a_skip_with_its_reason(pytester, monkeypatch, marks):
    if marks and os.geteuid() != 0:
        pytest.skip("private namespaces need root")
    ran = outcome_of(pytester, monkeypatch,
                     'record.uncheck("the session tells no stacking")\n', marks)
    ran.assert_outcomes(skipped=1)
    ran.stdout.fnmatch_lines(["*left out 1 of its checks: at step 1 (the first step):"
                              " the session tells no stacking*"])


def test_a_road_that_left_out_a_check_and_failed_one_fails(pytester, monkeypatch):
    ran = outcome_of(pytester, monkeypatch, '''\
        record.uncheck("the session tells no stacking")
        record.check_later(False, "the window is not centred")
        ''')
    ran.assert_outcomes(failed=1)


def test_a_road_that_made_every_check_passes(pytester, monkeypatch):
    ran = outcome_of(pytester, monkeypatch, 'record.check_later(True, "never said")\n')
    ran.assert_outcomes(passed=1)
