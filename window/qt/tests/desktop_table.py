"""What the Linux program does on each desktop, where the desktop leaves a program no say: the
one table that the desktop tests are parametrized by and that the documentation's desktop
table is made from (test_desktop_table.py keeps the two the same). A check that finds otherwise
fails, and the table is mended with the test.

Run it to print the documentation's table: /usr/bin/python3 window/qt/tests/desktop_table.py
"""

from __future__ import annotations

import sys
from dataclasses import dataclass, field

# The window's client area at 96 dpi, as the layout has it (the test checks it still is).
WINDOW_SIZE = (413, 292)

DESKTOP_NAMES = {
    "mutter": "mutter",
    "gnome-shell": "GNOME Shell",
    "kwin": "KWin",
    "sway": "sway",
    "openbox": "openbox",
}
MODE_NAMES = {"wayland": "Wayland", "xwayland": "Xwayland", "x11": "X11"}


@dataclass(frozen=True)
class Desktop:
    """One desktop, with the program natively on its Wayland or through its Xwayland.

    placed      where the window first shows: "centred" (through Xwayland by the program, on
                Wayland by the compositor: xdg-shell gives a client no say), or "compositor",
                where the compositor puts a new window
    back        where it shows again after the announcement: "where-it-was"; "first", where the
                compositor first put it; "new", where the compositor puts a new window but not
                where it was; "centred", where the compositor puts it
    through     what a click on a keyed-out pixel reaches: "beneath", the window beneath (the
                compositor takes the input region from the surface); "x11", through Xwayland an
                X window beneath but never a Wayland one; "nothing"
    after_move  what the click on a keyed-out pixel right after a click on the drawing, which
                asked the compositor for a move, reaches: "the-same", what any click there
                reaches; "nothing-once", nothing, and the click after it what any reaches
                (mutter through Xwayland: its move keeps the click's release from Xwayland,
                which then drops the next press); "unseen", the session cannot tell that the
                program asked
    right_drag  what a drag with the right button, which the program follows itself, does:
                "moves"; or "is-centred", not followed: the compositor puts an X window that
                moves itself back in the centre (the window then stays or goes there)
    task_list   "left-out", asked and seen; "listed", seen in it, with no way to ask to be left
                out; "unseen", no way to ask nor to see; "none", the desktop keeps no task list
    switcher    the window switcher (Alt+Tab), the same way
    boxes       the desktop tells a client where other windows (the announcement) are
    floating    the desktop tiles windows, and the window is to float
    buttons     how many buttons share the title bar with a box's title (the decoration's)
    shell       the desktop's shell whose own lists the tests read (test_shells.py), beside a
                control window that is in them: its session kind
    lists       those lists; the window is in them where task_list is "listed", or "none": a
                compositor that keeps none gives a shell's list no way to leave a window out
    chosen      the program runs this way by itself on this desktop when the user chose no
                platform (QT_QPA_PLATFORM)
    scale2      tested on an output scaled by 2: natively, or through Xwayland where the program
                chooses Xwayland by itself (GNOME Shell)
    remarks     a few words added to a row's cell of the documentation's table
    """

    desktop: str
    mode: str
    placed: str
    back: str
    through: str
    after_move: str
    right_drag: str
    task_list: str
    switcher: str
    boxes: bool
    floating: bool
    buttons: int
    shell: str = ""
    lists: tuple[str, ...] = ()
    chosen: bool = False
    remarks: dict[str, str] = field(default_factory=dict)

    @property
    def id(self) -> str:
        return f"{self.desktop}.{self.mode}"

    @property
    def name(self) -> str:
        return DESKTOP_NAMES[self.desktop]

    @property
    def in_shell_lists(self) -> bool:
        return self.task_list in ("listed", "none")

    @property
    def scale2(self) -> bool:
        own_choice = self.desktop == "gnome-shell"
        return self.mode == ("xwayland" if own_choice else "wayland")


GNOME_SHELL_LISTS = ("dash", "window switcher", "overview")
PLASMA_LISTS = ("task manager", "window switcher")
WAYBAR_LISTS = ("taskbar",)
X11_PANEL_LISTS = ("window buttons",)
SHELL_NAMES = {
    "gnome-shell": "GNOME Shell",
    "plasma": "Plasma",
    "waybar": "waybar",
    "xfce4-panel": "xfce4-panel",
}

# fmt: off
DESKTOPS = [
    Desktop("mutter", "wayland", placed="compositor", back="new", through="beneath",
            after_move="unseen", right_drag="moves", task_list="unseen", switcher="unseen",
            boxes=False, floating=False, buttons=4),
    Desktop("mutter", "xwayland", placed="centred", back="where-it-was", through="x11",
            after_move="nothing-once", right_drag="moves", task_list="left-out",
            switcher="unseen", boxes=True, floating=False, buttons=1),
    Desktop("gnome-shell", "wayland", placed="compositor", back="new", through="beneath",
            after_move="unseen", right_drag="moves", task_list="listed", switcher="listed",
            boxes=False, floating=False, buttons=4, shell="gnome-shell", lists=GNOME_SHELL_LISTS),
    Desktop("gnome-shell", "xwayland", placed="centred", back="where-it-was", through="x11",
            after_move="nothing-once", right_drag="moves", task_list="left-out",
            switcher="left-out", boxes=True, floating=False, buttons=1, shell="gnome-shell",
            lists=GNOME_SHELL_LISTS, chosen=True, remarks={"placed": " below the top bar"}),
    Desktop("kwin", "wayland", placed="centred", back="first", through="beneath",
            after_move="the-same", right_drag="moves", task_list="left-out", switcher="left-out",
            boxes=True, floating=False, buttons=4, shell="plasma", lists=PLASMA_LISTS),
    Desktop("kwin", "xwayland", placed="centred", back="where-it-was", through="x11",
            after_move="the-same", right_drag="moves", task_list="left-out", switcher="left-out",
            boxes=True, floating=False, buttons=4, shell="plasma", lists=PLASMA_LISTS),
    Desktop("sway", "wayland", placed="centred", back="first", through="nothing",
            after_move="unseen", right_drag="moves", task_list="none", switcher="none",
            boxes=True, floating=True, buttons=0, shell="waybar", lists=WAYBAR_LISTS,
            remarks={"through": ": sway gives the window the click"}),
    Desktop("sway", "xwayland", placed="centred", back="centred", through="nothing",
            after_move="the-same", right_drag="is-centred", task_list="none", switcher="none",
            boxes=True, floating=True, buttons=0, shell="waybar", lists=WAYBAR_LISTS,
            remarks={"through": ": no Wayland window takes it",
                     "task_list": ", and drops the request", "back": ", as above",
                     "close": "; a click right after the pointer jumped onto it from another X"
                              " window is lost, as for any X client"}),
]
# fmt: on


# An X11 desktop, whose shell alone the tests read (test_shells.py); its window manager's own
# tests are the X11 ones (test_road.py and others).
# fmt: off
X11_DESKTOPS = [
    Desktop("openbox", "x11", placed="centred", back="where-it-was", through="beneath",
            after_move="unseen", right_drag="moves", task_list="left-out", switcher="unseen",
            boxes=True, floating=False, buttons=1, shell="xfce4-panel", lists=X11_PANEL_LISTS),
]
# fmt: on


def by_id(id: str) -> Desktop:
    return next(d for d in DESKTOPS if d.id == id)


# ---- The documentation's table, made from the one above. ---------------------------------------


def _opens(d: Desktop) -> str:
    if d.placed == "compositor":
        return f"where {d.name} puts a new window, not centred"
    return (
        "centred"
        + (f", by {d.name}" if d.mode == "wayland" else "")
        + (", floating" if d.floating else "")
    )


def _scaled(d: Desktop) -> str:
    if not d.scale2:
        return "not tested"
    width, height = (2 * n for n in WINDOW_SIZE)
    where = f"{d.name}'s place" if d.placed == "compositor" else "centred"
    return f"{width} × {height} px, each pixel of the picture a square of four; {where}"


_THROUGH = {
    "beneath": "the window beneath",
    "x11": "an X window beneath; never a Wayland one",
    "nothing": "nothing",
}

_AFTER_MOVE = {
    "the-same": "the same as any",
    "nothing-once": "nothing; the click after it, as any",
    "unseen": "not tested",
}

_TASK_LIST = {
    "left-out": "left out",
    "listed": "listed: {name} offers no way out",
    "unseen": "no way to ask, nor to see",
    "none": "{name} has none",
}


def _left_out(kind: str, d: Desktop) -> str:
    text = _TASK_LIST[kind].format(name=d.name)
    return text + (f" ({d.name} says so)" if kind == "left-out" and d.desktop != "mutter" else "")


def _announcement(d: Desktop) -> str:
    if d.boxes:
        return "in front, with the keyboard, whole text and title"
    return "takes the keyboard (where it shows, and how wide, is not seen)"


def _back(d: Desktop) -> str:
    if d.back == "where-it-was":
        return "where it was"
    if d.back == "first":
        return "centred again" if d.placed == "centred" else f"where {d.name} first put it"
    if d.back == "new":
        return f"where {d.name} puts a new window, not where it was"
    return f"centred again, by {d.name}"


def _right_drag(d: Desktop) -> str:
    if d.right_drag == "moves":
        return "moves it"
    return f"does not: {d.name} puts an X window that moves itself back in the centre"


def _lists(d: Desktop) -> str:
    if not d.lists:
        return "not read"
    where = f"{SHELL_NAMES[d.shell]}'s {', '.join(d.lists)}"
    return f"listed in {where}" if d.in_shell_lists else f"left out of {where}"


def _chosen(d: Desktop) -> str:
    # Else Qt's own choice: Wayland in a Wayland session.
    others = any(o.chosen for o in DESKTOPS if o.desktop == d.desktop)
    if d.chosen or (d.mode == "wayland" and not others):
        return "yes" + (", the program's choice" if d.chosen else ", Qt's choice")
    return "no"


ROWS = [
    ("the way it runs where the user sets no QT_QPA_PLATFORM", "chosen", _chosen),
    (f"opens, {WINDOW_SIZE[0]} × {WINDOW_SIZE[1]}", "placed", _opens),
    ("on an output scaled by 2", "scale2", _scaled),
    ("the white around the drawing", "white", lambda d: "see-through, no shadow"),
    ("a click on the white reaches", "through", lambda d: _THROUGH[d.through]),
    (
        "a click on the white right after a click on the drawing reaches",
        "after_move",
        lambda d: _AFTER_MOVE[d.after_move],
    ),
    ("a drag, left button", "left_drag", lambda d: "moves it"),
    ("a drag, right button", "right_drag", _right_drag),
    ("a quick click", "click", lambda d: "leaves it in place"),
    ("the task list", "task_list", lambda d: _left_out(d.task_list, d)),
    ("the window switcher (Alt+Tab)", "switcher", lambda d: _left_out(d.switcher, d)),
    ("the shell's own lists, as the user sees them", "lists", _lists),
    ("the announcement, while another window has the keyboard", "boxes", _announcement),
    ("after Enter the window comes back", "back", _back),
    ("the close area", "close", lambda d: "ends it, status 0"),
]


def markdown() -> str:
    """The documentation's desktop table."""
    header = "| | " + " | ".join(f"{d.name}, {MODE_NAMES[d.mode]}" for d in DESKTOPS) + " |"
    lines = [header, "|---" * (len(DESKTOPS) + 1) + "|"]
    for title, key, cell in ROWS:
        cells = [cell(d) + d.remarks.get(key, "") for d in DESKTOPS]
        # A long cell that says what the one before it says says so.
        shown = [
            c if i == 0 or c != cells[i - 1] or len(c) < 30 else "the same"
            for i, c in enumerate(cells)
        ]
        lines.append(f"| {title} | " + " | ".join(shown) + " |")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(markdown())
