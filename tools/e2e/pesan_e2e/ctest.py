"""The tests as CTest finds them: `pytest --collect-only --ctest-list=FILE` writes each collected
case with its CTest name and what its markers ask of CTest, for cmake/PesanTesting.cmake.

    @pytest.mark.ctest(timeout=150, labels=["desktop"], locks=["wine_prefix"])

A case's name is PREFIX.MODULE[.FUNCTION][.PARAMETERS]: the module without "test_", the function
(without "test_") only where the module has more than one, and the parameters' id with its
spaces as "_". A marker closer to the case (a parameter's, then the function's, then the
module's) gives the timeout; labels and locks add up."""
import json
import re

import pytest

DEFAULT_TIMEOUT = 180


def pytest_addoption(parser):
    group = parser.getgroup("pesan_e2e")
    group.addoption("--ctest-list", metavar="FILE",
                    help="write the collected cases, with their CTest names and properties, to"
                         " FILE")
    group.addoption("--ctest-prefix", metavar="PREFIX", default="e2e",
                    help="the first part of every case's CTest name")


def pytest_configure(config):
    config.addinivalue_line(
        "markers",
        "ctest(timeout=seconds, labels=[...], locks=[...]): the case's CTest timeout, labels and"
        " resource locks")


def _name(prefix, item, functions_in_module):
    parts = [prefix, item.module.__name__.split(".")[-1].removeprefix("test_")]
    function = item.originalname.removeprefix("test_")
    if functions_in_module[item.module] > 1:
        parts.append(function)
    callspec = getattr(item, "callspec", None)
    if callspec is not None:
        parts.append(re.sub(r"\s+", "_", callspec.id))
    return ".".join(parts)


def _properties(item):
    markers = list(item.iter_markers("ctest"))
    unknown = {key for marker in markers for key in marker.kwargs} - {"timeout", "labels", "locks"}
    if unknown or any(marker.args for marker in markers):
        raise pytest.UsageError(f"{item.nodeid}: ctest() takes timeout=, labels= and locks= only")
    timeouts = [marker.kwargs["timeout"] for marker in markers if "timeout" in marker.kwargs]
    labels, locks = [], []
    for marker in reversed(markers):  # the module's first
        labels += [label for label in marker.kwargs.get("labels", ()) if label not in labels]
        locks += [lock for lock in marker.kwargs.get("locks", ()) if lock not in locks]
    return {"timeout": timeouts[0] if timeouts else DEFAULT_TIMEOUT, "labels": labels,
            "locks": locks}


def pytest_collection_finish(session):
    path = session.config.getoption("ctest_list")
    if not path:
        return
    prefix = session.config.getoption("ctest_prefix")
    functions_in_module = {}
    for module in {item.module for item in session.items}:
        functions_in_module[module] = len({item.originalname for item in session.items
                                           if item.module is module})
    # The file by its full path, so that the case runs from any folder.
    cases = [{"name": _name(prefix, item, functions_in_module),
              "selection": str(item.path) + item.nodeid[item.nodeid.find("::"):],
              **_properties(item)} for item in session.items]
    names = [case["name"] for case in cases]
    twice = sorted({name for name in names if names.count(name) > 1})
    if twice:
        raise pytest.UsageError(f"cases with the same CTest name: {', '.join(twice)}")
    with open(path, "w") as out:
        json.dump(cases, out, indent=1)
