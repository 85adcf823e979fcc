"""Files under the machine's own multiarch folder (pesan_e2e/multiarch.py): found for the
machine's triplet, and one that is missing an error that names it and its package."""
import pathlib
import subprocess

import pytest

from pesan_e2e import multiarch


def test_a_library_is_found_under_the_machines_own_triplet():
    # The machine's own architecture's package, where another's may be installed beside it.
    architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                  text=True, check=True).stdout.strip()
    done = subprocess.run(["dpkg", "-L", f"libfaketime:{architecture}"], capture_output=True,
                          text=True)
    if done.returncode != 0:
        pytest.skip("faketime is not installed (tools/setup.sh test installs it)")
    installed = [pathlib.Path(line) for line in done.stdout.splitlines()
                 if line.endswith("/faketime/libfaketime.so.1")]
    assert multiarch.library("faketime/libfaketime.so.1", "faketime") in installed, installed


def test_a_file_missing_is_an_error_that_names_it_and_its_package():
    with pytest.raises(FileNotFoundError, match=r"/usr/lib/[^/]+/no/such\.so is missing: is "
                                                r"nothing-of-ours installed\?"):
        multiarch.library("no/such.so", "nothing-of-ours")
