"""The documentation's desktop table is the one the desktop tests are parametrized by
(desktop_table.py): a change to either without the other fails here."""
import difflib
import pathlib

import pytest

import desktop_table

pytestmark = pytest.mark.ctest(timeout=30)

SOURCE = pathlib.Path(__file__).resolve().parents[3]


def tables_in(path):
    """Each block of table lines in a markdown file whose first line is the desktops' header."""
    header = desktop_table.markdown().splitlines()[0].split("|")[1:3]
    lines = path.read_text(encoding="utf-8").splitlines()
    for start, line in enumerate(lines):
        if line.startswith("|") and line.split("|")[1:3] == header:
            end = start
            while end < len(lines) and lines[end].startswith("|"):
                end += 1
            yield "\n".join(lines[start:end]) + "\n"


def test_the_documented_desktop_table_is_the_tests_table():
    places = [SOURCE / "README.md", *sorted((SOURCE / "docs").glob("*.md"))]
    found = [(path, table) for path in places if path.exists() for table in tables_in(path)]
    assert len(found) == 1, (
        f"the desktops' table is to be in one file of {', '.join(p.name for p in places)}, "
        f"not {len(found)}: print it with /usr/bin/python3 window/qt/tests/desktop_table.py"
    )
    path, documented = found[0]
    wanted = desktop_table.markdown()
    assert documented == wanted, (
        f"{path.relative_to(SOURCE)}'s desktop table is not the tests' (desktop_table.py);"
        " mend the one that is "
        "wrong and paste /usr/bin/python3 window/qt/tests/desktop_table.py's table in:\n"
        + "".join(
            difflib.unified_diff(
                documented.splitlines(True), wanted.splitlines(True), "documented", "tested"
            )
        )
    )


def test_every_desktop_has_a_column_and_every_row_a_cell():
    table = desktop_table.markdown().splitlines()
    columns = {len(line.split("|")) for line in table}
    assert columns == {len(desktop_table.DESKTOPS) + 3}, table
    assert len({d.id for d in desktop_table.DESKTOPS}) == len(desktop_table.DESKTOPS)
    assert all(cell.strip() for line in table[2:] for cell in line.split("|")[1:-1])
