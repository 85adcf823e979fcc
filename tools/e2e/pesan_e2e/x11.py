"""Windows on an X server (and X clients through Xwayland), by their ids, with python-xlib:
what xdotool, xprop and xwininfo would tell."""
import Xlib.X
import Xlib.Xatom
import Xlib.display
import Xlib.error
import Xlib.protocol.event

from pesan_e2e.geometry import Placed, Point, Rect

# What the server answers about a window that has gone.
GONE = (Xlib.error.BadWindow, Xlib.error.BadDrawable, Xlib.error.BadMatch)


class X11:
    def __init__(self, display_name):
        self.display = Xlib.display.Display(display_name)
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def atom(self, name):
        return self.display.intern_atom(name)

    def _property(self, window, name, kind=Xlib.X.AnyPropertyType):
        try:
            value = window.get_full_property(self.atom(name), kind)
        except GONE:
            return None
        return None if value is None else value.value

    def _name(self, window):
        name = self._property(window, "_NET_WM_NAME", self.atom("UTF8_STRING"))
        if name is None:
            name = self._property(window, "WM_NAME", Xlib.Xatom.STRING)
        if isinstance(name, bytes):
            name = name.decode("utf-8", "replace")
        return name

    def _walk(self, window):
        try:
            children = window.query_tree().children
        except GONE:
            return
        for child in children:
            yield child
            yield from self._walk(child)

    def visible_window(self, title):
        """The first shown window with exactly that title, or None."""
        for window in self._walk(self.root):
            try:
                if window.get_attributes().map_state != Xlib.X.IsViewable:
                    continue
            except GONE:
                continue
            if self._name(window) == title:
                return Window(self, window.id)
        return None

    def window(self, id):
        return Window(self, id)

    @property
    def focus(self):
        focus = self.display.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    @property
    def stacking(self):
        return list(self._property(self.root, "_NET_CLIENT_LIST_STACKING") or [])

    @property
    def stacking_known(self):
        return self._property(self.root, "_NET_CLIENT_LIST_STACKING") is not None

    def work_area(self, screen_size):
        """The screen's area that windows may take, less the panels'; the whole screen without
        a window manager."""
        area = self._property(self.root, "_NET_WORKAREA")
        if not area:
            return Rect(0, 0, *screen_size)
        desktop = (self._property(self.root, "_NET_CURRENT_DESKTOP") or [0])[0]
        return Rect(*area[4 * desktop:4 * desktop + 4])

    def pointer_window(self):
        """The id of the top-level window under the pointer (the client's own, in a frame)."""
        child = self.root.query_pointer().child
        if not child:
            return self.root.id
        if self._property(child, "WM_STATE") is None:
            for window in self._walk(child):
                if self._property(window, "WM_STATE") is not None:
                    return window.id
        return child.id

    def set_strut(self, id, values):
        window = self.display.create_resource_object("window", id)
        window.change_property(self.atom("_NET_WM_STRUT_PARTIAL"), Xlib.Xatom.CARDINAL, 32, values)
        self.display.sync()


class RootMessages:
    """The requests that clients send the window manager as messages to the root window, seen
    from a connection of its own: the server gives them to every client that selects
    SubstructureNotify there, beside the manager, which redirects. Used as a context."""

    def __init__(self, display_name):
        self.display = Xlib.display.Display(display_name)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=Xlib.X.SubstructureNotifyMask)
        self.display.sync()
        self._seen = []
        self._asker = None
        self._answered = False

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.display.close()

    def _read(self):
        move_resize = self.display.intern_atom("_NET_WM_MOVERESIZE")
        extents = self.display.intern_atom("_NET_FRAME_EXTENTS")
        # The round trip reads whatever the server sent before it.
        self.display.sync()
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type == Xlib.X.ClientMessage and event.client_type == move_resize:
                self._seen.append((event.window.id, event.data[1][2]))
            elif event.type == Xlib.X.PropertyNotify and event.atom == extents:
                self._answered = True

    def asked_to_move(self, id):
        """Whether the window has asked to be moved by the user (_NET_WM_MOVERESIZE, move)."""
        self._read()
        return (id, _NET_WM_MOVERESIZE_MOVE) in self._seen

    def caught_up(self):
        """Whether the window manager has handled the requests sent before the first call: it
        answers one for the frame extents of a window of its own in turn (mutter does; KWin and
        sway do not)."""
        if self._asker is None:
            self._asker = self.root.create_window(
                0, 0, 1, 1, 0, Xlib.X.CopyFromParent, event_mask=Xlib.X.PropertyChangeMask)
            request = Xlib.protocol.event.ClientMessage(
                window=self._asker,
                client_type=self.display.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                data=(32, [0, 0, 0, 0, 0]))
            self.root.send_event(
                request,
                event_mask=Xlib.X.SubstructureRedirectMask | Xlib.X.SubstructureNotifyMask)
        self._read()
        return self._answered


_NET_WM_MOVERESIZE_MOVE = 8


class Window(Placed):
    """An X window by its id; each question asks the server again."""

    def __init__(self, x11, id):
        self.x11 = x11
        self.id = id
        self._window = x11.display.create_resource_object("window", id)

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def __repr__(self):
        return f"0x{self.id:x}"

    @property
    def geometry(self):
        """Its place and size on the screen, without the window manager's frame; None once
        it is gone."""
        try:
            size = self._window.get_geometry()
            corner = self.x11.root.translate_coords(self._window, 0, 0)
        except GONE:
            return None
        return Rect(corner.x, corner.y, size.width, size.height)

    @property
    def depth(self):
        return self._window.get_geometry().depth

    @property
    def frame(self):
        """Its place with the window manager's frame and title bar (_NET_FRAME_EXTENTS)."""
        geometry = self.geometry
        extents = self.x11._property(self._window, "_NET_FRAME_EXTENTS")
        if geometry is None or not extents:
            return geometry
        left, right, top, bottom = extents
        return Rect(geometry.left - left, geometry.top - top, geometry.width + left + right,
                    geometry.height + top + bottom)

    @property
    def unmapped(self):
        try:
            return self._window.get_attributes().map_state == Xlib.X.IsUnmapped
        except GONE:
            return False

    @property
    def has_focus(self):
        return self.x11.focus == self.id

    @property
    def state(self):
        """Its _NET_WM_STATE, as atom names."""
        atoms = self.x11._property(self._window, "_NET_WM_STATE") or []
        return [self.x11.display.get_atom_name(atom) for atom in atoms]

    def skips_taskbar(self, pager=True):
        state = self.state
        return "_NET_WM_STATE_SKIP_TASKBAR" in state and (
            not pager or "_NET_WM_STATE_SKIP_PAGER" in state)

    @property
    def frontmost(self):
        stacking = self.x11.stacking
        return bool(stacking) and stacking[-1] == self.id

    def at(self, point: Point):
        """A point of the window's own pixels, on the screen."""
        return self.origin + point
