"""The system's time zone changed for the program alone: another zone's file bound over
/etc/localtime in a mount namespace of the program's own, which nothing else sees."""
import os
import pathlib
import shutil
import subprocess

import pytest

from pesan_e2e import namespaces
from pesan_e2e.processes import group_members


def zone_file(zone):
    path = pathlib.Path("/usr/share/zoneinfo", zone)
    if not path.is_file():
        raise AssertionError(f"there is no zone file for {zone}")
    return path


def require_zone_changes():
    """Skips the test unless the zone can be changed for the program alone: root, unshare and
    nsenter, and the zone files."""
    if os.geteuid() != 0:
        pytest.skip("changing the system's time zone for the program alone needs root")
    if not (shutil.which("unshare") and shutil.which("nsenter")):
        pytest.skip("unshare and nsenter (util-linux) are not installed")
    if not pathlib.Path("/etc/localtime").exists():
        pytest.skip("there is no /etc/localtime to put another zone over")
    if not pathlib.Path("/usr/share/zoneinfo/Etc/UTC").is_file():
        pytest.skip("there are no zone files (tzdata)")
    # In a namespace of its own, ended at once: nothing outside sees the mount.
    done = subprocess.run(["unshare", "--mount", "--propagation", "private", "mount", "--bind",
                           "/usr/share/zoneinfo/Etc/UTC", "/etc/localtime"], capture_output=True)
    if done.returncode != 0:
        pytest.skip("a private mount namespace was refused (unshare --mount; mount --bind): "
                    + namespaces.refusal(done.stderr.decode(errors="replace")))


def in_zone(zone):
    """The wrapper that starts a program in a mount namespace of its own whose /etc/localtime
    is ZONE's file."""
    return ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
            'mount --bind "$1" /etc/localtime && shift && exec "$@"', "zone", str(zone_file(zone))]


def becomes(group, zone):
    """The zone, as the program started in_zone sees it, becomes ZONE."""
    ours = os.readlink("/proc/self/ns/mnt")
    # The first of the program's processes (a wrapper may start it) in a namespace other than
    # the test's: never the machine's own /etc/localtime.
    for pid in group_members(group):
        try:
            theirs = os.readlink(f"/proc/{pid}/ns/mnt")
        except OSError:
            continue
        if theirs != ours:
            subprocess.run(["nsenter", "--target", str(pid), "--mount", "mount", "--bind",
                            str(zone_file(zone)), "/etc/localtime"], check=True)
            return
    raise AssertionError("the program runs in no mount namespace of its own (start it in_zone)")
