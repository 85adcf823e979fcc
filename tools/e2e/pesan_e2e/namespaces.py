"""Private namespaces for a test whose session would otherwise meet another's.

A desktop's compositor starts an Xwayland of its own at the first free display and finds its
sockets and locks in /tmp, so a test marked ``private_namespaces`` runs, fixtures and all, in a
process of its own with a mount namespace whose /tmp (and /var/lib/xkb, where X servers keep
the keymaps they compile, by display number, and /dev/shm, where libfaketime names its memory
by process id) is its own, a network namespace (X11's abstract sockets) and a process
namespace, whose first process is the test: every process the session starts ends with it,
however it ends. What the test uses in /tmp (a clone of the project, its
build, its output folder) is bound again behind the private /tmp.

The test's reports come back to pytest through a pipe, as pytest's own runners send them.
"""

from __future__ import annotations

import ctypes
import errno
import json
import os
import signal
import sys
from pathlib import Path

import pytest
from _pytest.runner import runtestprotocol

CLONE_NEWNS = 0x00020000
CLONE_NEWNET = 0x40000000
CLONE_NEWPID = 0x20000000
MS_NOSUID, MS_NODEV, MS_NOEXEC = 0x2, 0x4, 0x8
MS_BIND, MS_REC, MS_PRIVATE = 0x1000, 0x4000, 0x40000
PR_SET_PDEATHSIG = 1

_libc = ctypes.CDLL(None, use_errno=True)


class NamespaceError(RuntimeError):
    """Private namespaces cannot be made here; the message says why."""


def _call(what: str, result: int) -> None:
    if result != 0:
        code = ctypes.get_errno()
        raise NamespaceError(f"{what}: {os.strerror(code)} ({errno.errorcode.get(code, code)})")


def _mount(
    source: str | None, target: str, fstype: str | None, flags: int, data: str | None = None
) -> None:
    encode = lambda text: None if text is None else os.fsencode(text)  # noqa: E731
    _call(
        f"mount {fstype or source or ''} on {target}",
        _libc.mount(
            encode(source), encode(target), encode(fstype), ctypes.c_ulong(flags), encode(data)
        ),
    )


def _root_is_a_mount_point() -> bool:
    with open("/proc/self/mountinfo", encoding="utf-8") as mounts:
        return any(line.split()[4] == "/" for line in mounts if len(line.split()) > 4)


NOT_A_MOUNT_POINT = (
    "/ is not a mount point here (a chroot?), so its mounts cannot be made private:"
    " run the tests in a root of their own made with pivot_root, or a container"
)


def refusal(said: str = "") -> str:
    """Why a private mount namespace was refused here, for a test to say: the real cause, not
    only "needs root"."""
    if os.geteuid() != 0:
        return "it needs root"
    if not _root_is_a_mount_point():
        return NOT_A_MOUNT_POINT
    return said.strip() or "the kernel refused it"


def _leave_host() -> None:
    """The calling process's own mount and network namespace, and a process namespace for its
    next child; mounts made from now on are seen by nobody else."""
    _call(
        "unshare (mount, network, process namespaces)",
        _libc.unshare(CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWPID),
    )
    if not _root_is_a_mount_point():
        raise NamespaceError(NOT_A_MOUNT_POINT)
    _mount(None, "/", None, MS_REC | MS_PRIVATE)


def _private_tmp(kept: list[str]) -> None:
    machine_tmp = os.open("/tmp", os.O_RDONLY | os.O_DIRECTORY)
    _mount("pesan-test-tmp", "/tmp", "tmpfs", 0, "mode=1777")
    Path("/var/lib/xkb").mkdir(parents=True, exist_ok=True)
    _mount("pesan-test-xkb", "/var/lib/xkb", "tmpfs", 0)
    # libfaketime names its shared memory and semaphore by process id, and ids repeat in every
    # test's process namespace: tests side by side would take or remove each other's.
    Path("/dev/shm").mkdir(parents=True, exist_ok=True)
    _mount("pesan-test-shm", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777")
    for name in kept:
        through = f"/proc/self/fd/{machine_tmp}/{name}"
        if os.path.isdir(through):
            os.makedirs(f"/tmp/{name}", exist_ok=True)
        else:
            Path(f"/tmp/{name}").touch()
        _mount(through, f"/tmp/{name}", None, MS_BIND | MS_REC)
    os.close(machine_tmp)
    # Of this process namespace, in which the test is the first process.
    _mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC)


def kept_in_tmp(paths: list[str | os.PathLike]) -> list[str]:
    """The folders and files right under /tmp that any of these paths lies in."""
    kept = set()
    for path in paths:
        real = os.path.realpath(path)
        if real.startswith("/tmp/") and len(real) > 5:
            kept.add(real[5:].split("/", 1)[0])
    return sorted(kept)


def _paths_in_use(item: pytest.Item) -> list[str]:
    paths = [os.getcwd(), str(item.config.rootpath), str(item.path), sys.executable, *sys.path]
    for value in os.environ.values():
        paths.extend(part for part in value.split(":") if part.startswith("/"))
    return paths


def _die_with_parent() -> None:
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _run_inside(item: pytest.Item, reports_out: int) -> int:
    """In the forked child: leaves the host, and runs the test as the first process of its
    process namespace. Returns the child's exit status."""
    _die_with_parent()
    try:
        _leave_host()
    except NamespaceError as error:
        os.write(reports_out, json.dumps({"refused": str(error)}).encode() + b"\n")
        return 1
    pid = os.fork()
    if pid == 0:
        _die_with_parent()
        try:
            _private_tmp(kept_in_tmp(_paths_in_use(item)))
        except NamespaceError as error:
            os.write(reports_out, json.dumps({"refused": str(error)}).encode() + b"\n")
            os._exit(1)
        reports = runtestprotocol(item, log=False, nextitem=None)
        with os.fdopen(reports_out, "w", encoding="utf-8") as out:
            for report in reports:
                data = item.config.hook.pytest_report_to_serializable(
                    config=item.config, report=report
                )
                out.write(json.dumps(data) + "\n")
        os._exit(0)
    os.close(reports_out)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


def run_in_private_namespaces(item: pytest.Item) -> None:
    reports_in, reports_out = os.pipe()
    sys.stdout.flush()
    sys.stderr.flush()
    pid = os.fork()
    if pid == 0:
        os.close(reports_in)
        code = 1
        try:
            code = _run_inside(item, reports_out)
        finally:
            os._exit(code)
    os.close(reports_out)
    with os.fdopen(reports_in, encoding="utf-8") as lines:
        received = [json.loads(line) for line in lines]
    _, status = os.waitpid(pid, 0)
    code = os.waitstatus_to_exitcode(status)

    item.ihook.pytest_runtest_logstart(nodeid=item.nodeid, location=item.location)
    refusals = [data["refused"] for data in received if "refused" in data]
    reports = [
        item.config.hook.pytest_report_from_serializable(config=item.config, data=data)
        for data in received
        if "refused" not in data
    ]
    if refusals and os.geteuid() != 0:
        # Refused for want of root, which is no fault of the test's: a user's run skips it.
        why = f"private mount, network and process namespaces need root ({refusals[0]})"
        path, line, _ = item.location
        reports = [
            pytest.TestReport(
                item.nodeid,
                item.location,
                {},
                "skipped",
                (path, line + 1, f"Skipped: {why}"),
                "setup",
            )
        ]
    elif refusals or not reports:
        why = (
            refusals[0]
            if refusals
            else f"the test's process ended with status {code} and told nothing"
        )
        reports = [
            pytest.TestReport(
                item.nodeid,
                item.location,
                {},
                "failed",
                f"cannot run the test in private namespaces: {why}",
                "setup",
            )
        ]
    for report in reports:
        # JSON gave a skip's (path, line, reason) back as a list: pytest's summary takes a tuple.
        if report.skipped and isinstance(report.longrepr, list):
            report.longrepr = tuple(report.longrepr)
        item.ihook.pytest_runtest_logreport(report=report)
    item.ihook.pytest_runtest_logfinish(nodeid=item.nodeid, location=item.location)


@pytest.hookimpl(tryfirst=True)
def pytest_runtest_protocol(item: pytest.Item, nextitem: pytest.Item | None) -> bool | None:
    if item.get_closest_marker("private_namespaces") is None:
        return None
    run_in_private_namespaces(item)
    return True


def pytest_configure(config: pytest.Config) -> None:
    config.addinivalue_line(
        "markers",
        "private_namespaces: run the test, fixtures and all, in private mount, network and"
        " process namespaces",
    )
