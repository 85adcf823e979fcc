/*
 * Talks to the X server through xcb, over the connection that Qt already holds, to hide a window
 * from the desktop's window lists and to ask about mapping and the mouse. On a platform other than
 * X11 there is no connection, and the two functions that need one return early. Replies are held
 * by a smart pointer that frees them, and a missing reply is taken as no atom, an empty list or a
 * button that is down.
 */
#include "window/qt/x11_window.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// xcb replies come from malloc, so they must go back through free and not delete.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
    // The false asks the server to create the atom if nobody has named it yet. Waiting for the
    // reply makes each call a round trip.
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, name.size(), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_connection_t* X11Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::vector<xcb_atom_t> AtomList(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property) {
    const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, property, XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    // A window without the property answers with type None, which ends here as an empty list.
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) {
        return {};
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, hence the division: 12 bytes are 3 atoms.
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

}  // namespace

void SkipTaskbarPagerAndSwitcher(QWidget& window) {
    xcb_connection_t* const connection = X11Connection();
    if (!connection) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    // KWin keeps its window switcher by a state of KDE's own.
    const std::array wanted = {InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                               InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER"),
                               InternAtom(connection, "_KDE_NET_WM_STATE_SKIP_SWITCHER")};

    // Qt merges its own states into this property when it maps the window.
    std::vector<xcb_atom_t> states = AtomList(connection, id, state);
    // The property is replaced as a whole below, so states already there are kept and an atom is
    // added only if absent; a second call adds nothing.
    for (const xcb_atom_t atom : wanted) {
        if (std::find(states.begin(), states.end(), atom) == states.end()) {
            states.push_back(atom);
        }
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        states.size(), states.data());
    // xcb buffers requests, and this one has no reply to wait for, so it is sent now.
    xcb_flush(connection);
}

// The type is compared before the cast, as only that type promises an xcb event. The mask drops
// the top bit, which marks events sent by another client: 147 & 0x7F is 19, a map notify.
bool TellsMapped(const QByteArray& eventType, const void* message) {
    return eventType == "xcb_generic_event_t" &&
           (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F) ==
               XCB_MAP_NOTIFY;
}

bool LeftButtonDown(const QWidget& window) {
    xcb_connection_t* const connection = X11Connection();
    if (!connection) {
        return true;
    }
    const std::unique_ptr<xcb_query_pointer_reply_t, FreeDeleter> pointer(xcb_query_pointer_reply(
        connection, xcb_query_pointer(connection, static_cast<xcb_window_t>(window.winId())),
        nullptr));
    return !pointer || (pointer->mask & XCB_BUTTON_MASK_1) != 0;
}
