/*
 * Keeps one private X connection, with the blur property's atom and the screen's root, and uses it
 * to write or delete that property on a window or to look for it on the root. Both public
 * functions go through Connection(), which sets up this shared state on first use, and give up
 * when the connection or atom is missing.
 */
#include "platform/window/X11Blur.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

struct BlurConnection {
    std::unique_ptr<xcb_connection_t, ConnectionCloser> conn;
    xcb_atom_t atom = XCB_ATOM_NONE;
    xcb_window_t root = XCB_WINDOW_NONE;
    bool tried = false;
};

BlurConnection& Connection() {
    static BlurConnection c;
    if (c.tried) return c;
    // Set before the attempt, so a failed connection is not retried for the life of the process.
    c.tried = true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return c;
    int screen = 0;
    c.conn.reset(xcb_connect(nullptr, &screen));
    if (!c.conn || xcb_connection_has_error(c.conn.get())) {
        c.conn.reset();
        return c;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c.conn.get()));
    // Steps to the default screen xcb_connect reported: for 1 it advances once. If the list runs
    // out, root stays XCB_WINDOW_NONE.
    for (; it.rem > 0 && screen > 0; --screen) xcb_screen_next(&it);
    if (it.rem > 0) c.root = it.data->root;
    static constexpr char kName[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";
    // The 0 lets the server create the atom, so getting one does not show that a compositor
    // supports blur.
    const auto cookie = xcb_intern_atom(c.conn.get(), 0, static_cast<uint16_t>(std::strlen(kName)), kName);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c.conn.get(), cookie, nullptr);
    if (reply) {
        c.atom = reply->atom;
        std::free(reply);
    }
    return c;
}

}  // namespace

void SetX11BlurRequest(std::uint32_t xWindow, bool enable, const std::vector<ScreenRect>& region) {
    BlurConnection& c = Connection();
    if (!c.conn || c.atom == XCB_ATOM_NONE || xWindow == 0) return;
    if (!enable) {
        xcb_delete_property(c.conn.get(), xWindow, c.atom);
    } else {
        std::vector<std::uint32_t> values;
        values.reserve(region.size() * 4);
        for (const ScreenRect& r : region) {
            // A negative x keeps its two's-complement bits: -8 goes out as 0xFFFFFFF8.
            values.push_back(static_cast<std::uint32_t>(r.x));
            values.push_back(static_cast<std::uint32_t>(r.y));
            values.push_back(static_cast<std::uint32_t>(r.w));
            values.push_back(static_cast<std::uint32_t>(r.h));
        }
        // The length counts 32-bit items, not bytes or rectangles: two rectangles give 8.
        xcb_change_property(c.conn.get(), XCB_PROP_MODE_REPLACE, xWindow, c.atom, XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }
    // No reply is awaited here, so without the flush the request could stay in xcb's output
    // buffer.
    xcb_flush(c.conn.get());
}

bool IsX11BlurEffectAnnounced() {
    BlurConnection& c = Connection();
    if (!c.conn || c.atom == XCB_ATOM_NONE || c.root == XCB_WINDOW_NONE) return false;
    xcb_list_properties_reply_t* reply =
        xcb_list_properties_reply(c.conn.get(), xcb_list_properties(c.conn.get(), c.root), nullptr);
    if (!reply) return false;
    const xcb_atom_t* atoms = xcb_list_properties_atoms(reply);
    const int count = xcb_list_properties_atoms_length(reply);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == c.atom;
    std::free(reply);
    return found;
}

}  // namespace platform
