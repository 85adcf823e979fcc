"""The pytest plugin of the end-to-end tests (pytest -p pesan_e2e.plugin): the test's record
and folder, its sessions and programs as fixtures, and a failure's report: the step, what was
seen, the screen, the program's output, the folder kept."""
import contextlib
import re
import shutil
import signal

import pytest

from pesan_e2e import namespaces
from pesan_e2e import record as records
from pesan_e2e.program import LinuxProgram
from pesan_e2e.sessions import Sessions
from pesan_e2e.tools import Tools

# The cases' CTest names and properties, for the runner that lists them.
pytest_plugins = ["pesan_e2e.ctest"]

_REPORTS = pytest.StashKey[dict]()
_RECORD = pytest.StashKey[records.Record]()
_OUTPUT = pytest.StashKey[object]()


def pytest_configure(config):
    # A test marked private_namespaces runs, fixtures and all, in namespaces of its own.
    config.pluginmanager.register(namespaces, "pesan_e2e.namespaces")

    # A runner's timeout ends the test with SIGTERM: the sessions still stop, last first.
    def ended(signum, frame):
        raise KeyboardInterrupt(f"ended by signal {signum}")
    signal.signal(signal.SIGTERM, ended)


@pytest.fixture(scope="session")
def tools():
    try:
        return Tools.from_environment()
    except LookupError as error:
        raise pytest.UsageError(str(error))


@pytest.fixture(scope="session")
def skin(tools):
    """The picture and the layout, through skin_check."""
    return tools.skin_check


@pytest.fixture
def record(request, tools):
    """The test's record, in which it names its steps (record.step(...)) and its checks that
    let the road go on (record.check_later(...), record.uncheck(...))."""
    many = len(request.session.items) > 1
    folder = tools.output / re.sub(r"[^\w.-]+", "_", request.node.name) if many else tools.output
    request.config.stash[_OUTPUT] = tools.output
    made = records.Record(folder)
    request.node.stash[_RECORD] = made
    return made


@pytest.fixture
def sessions(record, tools):
    """The test's sessions, started by kind (sessions.xvfb(wm=True), sessions.weston()),
    stopped last first."""
    started = Sessions(record, tools)
    yield started
    started.close()


@pytest.fixture
def display(sessions):
    """The display most tests take: a virtual X server with a window manager (openbox)."""
    return sessions.xvfb(wm=True)


@pytest.fixture
def pesan(display, tools):
    """The Linux program in the test's session, not yet started."""
    return LinuxProgram(display, tools.program)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    made = item.stash.get(_RECORD, None)
    if made is None or report.when == "teardown":
        item.stash.setdefault(_REPORTS, {})[report.when] = report
        return
    if report.when == "call" and report.passed and made.later:
        report.outcome = "failed"
        report.longrepr = (
            f"the road went to its end, but {len(made.later)} of its checks failed:\n"
            + "".join(f"  at {seen}\n" for seen in made.later))
    elif report.when == "call" and report.passed and made.unchecked:
        report.outcome = "skipped"
        _, line, _ = item.location
        report.longrepr = (str(item.path), line + 1,
                           f"Skipped: the road passed, but left out {len(made.unchecked)} of its"
                           " checks: " + "; ".join(made.unchecked))
    if report.failed:
        lines = [f"FAIL {made.where}"]
        lines += [f"  (and earlier at {seen})" for seen in made.later]
        lines += made.witness()
        lines.append(f"Screenshots and logs kept in {made.folder}")
        report.sections.append(("where it failed, and what it left", "\n".join(lines)))
    item.stash.setdefault(_REPORTS, {})[report.when] = report


@pytest.hookimpl(trylast=True)
def pytest_runtest_teardown(item, nextitem):
    made = item.stash.get(_RECORD, None)
    reports = item.stash.get(_REPORTS, {})
    if made is not None and all(report.passed or report.skipped for report in reports.values()):
        shutil.rmtree(made.folder, ignore_errors=True)
        if made.folder != item.config.stash[_OUTPUT]:
            # The folder of the cases run together goes once they have all passed.
            with contextlib.suppress(OSError):
                item.config.stash[_OUTPUT].rmdir()


def pytest_sessionfinish(session, exitstatus):
    # Every test skipped: the runner hears a skip (CTest: SKIP_RETURN_CODE 77).
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if exitstatus == 0 and reporter is not None:
        stats = reporter.stats
        if stats.get("skipped") and not stats.get("passed") and not stats.get("failed"):
            session.exitstatus = 77
