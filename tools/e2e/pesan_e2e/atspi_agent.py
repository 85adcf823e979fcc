"""Answers questions about a program's accessible objects over AT-SPI, one session's: libatspi
keeps the first accessibility bus a process meets, so each session asks through an agent of its
own, started with the session's environment. A question is a line of JSON, {"group": PGID},
the answer a line: {"objects": [{"name", "role", "extents": [x, y, w, h], "states": [...]}]} of
every named object of the program's processes (that process group's), windows and boxes too. A
text also gives "caret" (its caret's offset) and "characters" (its length); with "texts": true
in the question, unnamed texts come too (a box's long text is named by nothing).
{"group": PGID, "text": NAME} asks what a reader reads of the text object of that name: {"text":
{"text", "caret", "selections": [[start, end]...], "runs": [[start, end] for each offset]}}, the
runs being the text-attribute runs that hold each character, by which a reader splits the text
it speaks. A question that fails is answered {"error": TEXT}, with "changing": true where AT-SPI
failed on an object that went while it was read: asked again, it may answer."""
import json
import os
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def _in_group(app, group):
    try:
        return os.getpgid(app.get_process_id()) == group
    except (ProcessLookupError, gi.repository.GLib.Error):
        return False


def _caret(accessible):
    """The caret's offset and the length of a text; None for what holds no text."""
    text = accessible.get_text_iface()
    if text is None:
        return None, None
    return text.get_caret_offset(), text.get_character_count()


def _objects(accessible, found, texts, depth=0):
    if depth > 30:
        return
    name = accessible.get_name() or ""
    caret, characters = _caret(accessible)
    if name or (texts and accessible.get_role() == Atspi.Role.TEXT):
        try:
            box = accessible.get_extents(Atspi.CoordType.SCREEN)
            extents = [box.x, box.y, box.width, box.height]
        except gi.repository.GLib.Error:
            extents = None
        states = [Atspi.StateType(state).value_nick
                  for state in accessible.get_state_set().get_states()]
        found.append({"name": name, "role": accessible.get_role_name(), "extents": extents,
                      "states": states, "caret": caret, "characters": characters})
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            _objects(child, found, texts, depth + 1)


def _windows(group):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and _in_group(app, group):
            app.clear_cache()
            for child in range(app.get_child_count()):
                window = app.get_child_at_index(child)
                if window is not None:
                    yield window


def _named_text(accessible, name, depth=0):
    if depth > 30:
        return None
    if accessible.get_name() == name and accessible.get_text_iface() is not None:
        return accessible
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        found = child and _named_text(child, name, depth + 1)
        if found:
            return found
    return None


def _text(accessible):
    length = Atspi.Text.get_character_count(accessible)
    runs = []
    for offset in range(length):
        _, start, end = Atspi.Text.get_text_attributes(accessible, offset)
        runs.append([start, end])
    selections = []
    for index in range(Atspi.Text.get_n_selections(accessible)):
        selection = Atspi.Text.get_selection(accessible, index)
        selections.append([selection.start_offset, selection.end_offset])
    return {"text": Atspi.Text.get_text(accessible, 0, length),
            "caret": Atspi.Text.get_caret_offset(accessible), "selections": selections,
            "runs": runs}


def answer(question):
    if "text" in question:
        for window in _windows(question["group"]):
            found = _named_text(window, question["text"])
            if found:
                return {"text": _text(found)}
        return {"text": None}
    found = []
    for window in _windows(question["group"]):
        _objects(window, found, question.get("texts", False))
    return {"objects": found}


def main():
    Atspi.init()
    for line in sys.stdin:
        try:
            reply = answer(json.loads(line))
        except gi.repository.GLib.Error as error:
            # An object that went while it was read (its window closed): asked again, the
            # tree is whole.
            reply = {"error": f"GLib.Error: {error}", "changing": True}
        except Exception as error:  # noqa: BLE001 - the test hears of it
            reply = {"error": f"{type(error).__name__}: {error}"}
        print(json.dumps(reply), flush=True)


if __name__ == "__main__":
    main()
