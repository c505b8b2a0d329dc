/*
 * Talks to the X server over the caller's connection, either to request activation through a
 * client message or to read a window's map state. Each function waits for a reply, so it blocks
 * for a round trip, and frees that reply itself. A null connection ends either call before
 * anything is sent.
 */
#include "platform/window/X11Activation.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

void SendUserActivation(xcb_connection_t* connection, std::uint32_t xWindow) {
    if (!connection || xWindow == XCB_WINDOW_NONE) return;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!screens.rem) return;
    static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
    // The length leaves out the terminating null: 18 characters, not 19.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xWindow;
    message.type = atom->atom;
    message.data.data32[0] = 2;  // the source: a direct user action
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;  // no window of ours had the keyboard before
    std::free(atom);
    // Sent to the root with the substructure masks because the window manager listens there; the
    // target window is named inside the message.
    xcb_send_event(connection, 0, screens.data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

bool IsX11WindowViewable(xcb_connection_t* connection, std::uint32_t xWindow) {
    if (!connection) return true;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, xWindow), nullptr);
    // No reply, as for a window already destroyed, counts as viewable.
    if (!attributes) return true;
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

}  // namespace platform
