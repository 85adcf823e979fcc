"""Files that Debian installs under the machine's own multiarch folder, /usr/lib/TRIPLET/
(x86_64-linux-gnu, aarch64-linux-gnu, ...): Debian's Python is built for that triplet and
names it."""
import pathlib
import sysconfig


def library(relative, package):
    """/usr/lib/TRIPLET/RELATIVE, which PACKAGE installs; an error that says so if it is not
    there."""
    triplet = sysconfig.get_config_var("MULTIARCH")
    if not triplet:
        raise FileNotFoundError(f"this Python names no multiarch triplet, so {relative} cannot"
                                " be found: run the harness on Debian's /usr/bin/python3")
    path = pathlib.Path("/usr/lib", triplet, relative)
    if not path.exists():
        raise FileNotFoundError(f"{path} is missing: is {package} installed? (tools/setup.sh "
                                "test installs it)")
    return path
