"""The Linux program's controls: each one's name in the window's layout (as skin_check layout
prints it) beside the accessible name by which a screen reader, and the tests, find it. The
program's own header holds them; read here, so that a name changed there is the name looked for.
"""
import pathlib
import re

HEADER = pathlib.Path(__file__).resolve().parents[3] / "window" / "accessible_names.h"

_DECLARATION = "inline constexpr std::string_view k"
_NAME = re.compile(r'\s*inline constexpr std::string_view k(\w+) = "([^"\\]*)";\s*')


class Names(dict):
    """{control: accessible name}; a control the header does not name is an error that says so."""

    def __init__(self, names, header):
        super().__init__(names)
        self.header = header

    def __missing__(self, control):
        raise KeyError(f"{self.header} names no k{control}")


def read(text, header=HEADER):
    """Names of the header's text, FmPesan's (the window's) among them. A declaration in
    another form than `inline constexpr std::string_view kX = "...";` is an error: a name
    left unread would be looked for by a stale text."""
    names = {}
    for number, line in enumerate(text.splitlines(), 1):
        if _DECLARATION not in line:
            continue
        declared = _NAME.fullmatch(line)
        if declared is None:
            raise ValueError(f"{header}:{number}: cannot read the name in {line.strip()!r}")
        names[declared[1]] = declared[2]
    return Names(names, header)


_NAMES = read(HEADER.read_text())

# The window's own, the title its picture draws; its caption, "Form1", is the system's.
WINDOW_NAME = _NAMES["FmPesan"]

ACCESSIBLE_NAMES = Names({control: name for control, name in _NAMES.items()
                          if control != "FmPesan"}, HEADER)
