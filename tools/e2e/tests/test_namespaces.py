"""Private namespaces for a test (pesan_e2e/namespaces.py): the test is the first process of a
process namespace of its own, with a network and a /tmp of its own, in which the folders of the
machine's /tmp that it uses (a clone of the project, its build) stay in sight; where they cannot
be made, the test says why, and a user's run skips it."""
import atexit
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

import pytest

from pesan_e2e import namespaces

pytestmark = pytest.mark.ctest(timeout=60)

# Seen while pytest collects, in the machine's namespaces, before a test leaves them.
MACHINE = {kind: os.readlink(f"/proc/self/ns/{kind}") for kind in ("mnt", "net", "pid")}
IN_USE = pathlib.Path(tempfile.mkdtemp(prefix="pesan-in-use-", dir="/tmp"))
UNUSED = pathlib.Path(tempfile.mkdtemp(prefix="pesan-unused-", dir="/tmp"))
for folder in (IN_USE, UNUSED):
    (folder / "left").write_text("by the machine")
    atexit.register(shutil.rmtree, folder, True)
IN_USE_INODE = IN_USE.stat().st_ino
# A path the test uses, as a build folder in /tmp would be.
os.environ["PESAN_E2E_TEST_FOLDER_IN_USE"] = str(IN_USE / "build")


@pytest.mark.private_namespaces
def test_the_test_is_the_first_process_of_namespaces_of_its_own():
    assert os.getpid() == 1
    for kind in ("mnt", "net"):
        assert os.readlink(f"/proc/self/ns/{kind}") != MACHINE[kind], f"the {kind} namespace"
    with open("/proc/self/mountinfo", encoding="utf-8") as mounts:
        tmp = [line.split() for line in mounts if line.split()[4] == "/tmp"]
    assert tmp and tmp[-1][-2] == "pesan-test-tmp", f"/tmp is not the test's own: {tmp}"


@pytest.mark.private_namespaces
def test_the_folders_of_tmp_in_use_stay_in_sight():
    assert (IN_USE / "left").read_text() == "by the machine"
    assert IN_USE.stat().st_ino == IN_USE_INODE, "the folder in use is not the machine's"
    assert not UNUSED.exists(), "a folder of the machine's /tmp that the test does not use shows"


@pytest.mark.parametrize(
    ("paths", "kept"),
    [
        (["/tmp/clone/build/pesan", "/tmp/clone/tools/e2e", "/tmp/out"], ["clone", "out"]),
        (["/tmp", "/tmpfolder/x", "/work/clone"], []),
        (["/tmp/a.txt"], ["a.txt"]),
    ],
)
def test_the_folders_of_tmp_kept_are_the_first_of_each_path(paths, kept):
    assert namespaces.kept_in_tmp(paths) == kept


@pytest.fixture
def folder_anyone_reads():
    folder = pathlib.Path(tempfile.mkdtemp(prefix="pesan-as-user-", dir="/tmp"))
    os.chmod(folder, 0o755)
    yield folder
    shutil.rmtree(folder, True)


def test_for_a_user_a_test_in_private_namespaces_skips_saying_why(folder_anyone_reads):
    """Run as the user nobody when this runs as root, with the plugin alone, copied into a folder
    that user can read."""
    folder = folder_anyone_reads
    shutil.copy(namespaces.__file__, folder / "namespaces_plugin.py")
    (folder / "test_private.py").write_text(
        "import pytest\n\n\n@pytest.mark.private_namespaces\ndef test_private():\n    pass\n"
    )
    for path in folder.iterdir():
        os.chmod(path, 0o644)
    as_user = dict(user="nobody", group="nogroup", extra_groups=[]) if os.geteuid() == 0 else {}
    environment = {"PATH": os.environ["PATH"], "PYTHONPATH": str(folder), "HOME": str(folder)}
    command = [sys.executable, "-B", "-m", "pytest", "-p", "namespaces_plugin"]
    command += ["-p", "no:cacheprovider", "-q", "-rs", "--rootdir", folder, "test_private.py"]
    done = subprocess.run(
        command, cwd=folder, env=environment, capture_output=True, text=True, timeout=30, **as_user
    )
    said = done.stdout + done.stderr
    assert done.returncode == 0 and "1 skipped" in said, said
    assert "private mount, network and process namespaces need root" in said, said


def test_in_a_chroot_the_refusal_names_the_cause(tmp_path):
    """A chroot's / is no mount point: the namespaces are refused for that, not for root."""
    if os.geteuid() != 0:
        pytest.skip("a chroot needs root")
    said_in, said_out = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(said_in)
        said = "granted"
        try:
            # A mount namespace of its own for the chroot's binds; its root a plain folder.
            namespaces._call("unshare", namespaces._libc.unshare(namespaces.CLONE_NEWNS))
            namespaces._mount(None, "/", None, namespaces.MS_REC | namespaces.MS_PRIVATE)
            root = tmp_path / "root"
            for name in ("usr", "etc", "proc", "dev", pathlib.Path(__file__).parts[1]):
                (root / name).mkdir(parents=True, exist_ok=True)
                namespaces._mount(
                    f"/{name}", str(root / name), None, namespaces.MS_BIND | namespaces.MS_REC
                )
            os.chroot(root)
            os.chdir("/")
            namespaces._leave_host()
        except namespaces.NamespaceError as error:
            said = str(error)
        except OSError as error:
            said = f"the chroot could not be made: {error}"
        os.write(said_out, said.encode())
        os._exit(0)
    os.close(said_out)
    with os.fdopen(said_in, "rb") as said:
        refusal = said.read().decode()
    os.waitpid(pid, 0)
    assert refusal == namespaces.NOT_A_MOUNT_POINT
