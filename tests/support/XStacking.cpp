/*
 * Lists an X display's visible windows over a connection that lives for one call. It walks the
 * root's children, which X returns bottom first, and replaces a window manager's frame by the
 * client found inside it, known from _NET_CLIENT_LIST. Windows can vanish between two requests, so
 * a missing reply drops that window or leaves a list empty instead of ending the read.
 */
#include "tests/support/XStacking.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb replies are allocated with malloc and belong to the caller, so they need free rather than
// delete.
struct Freed {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Freed>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // The 1 asks only for an existing atom: a name nobody has registered gives XCB_ATOM_NONE and
    // is not created.
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The ids lie inside the reply, so they are copied before `tree` frees it.
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// The managed window inside a frame (searched a few levels down), or none.
xcb_window_t ClientIn(xcb_connection_t* c, xcb_window_t w, const std::vector<xcb_window_t>& clients, int depth) {
    if (std::find(clients.begin(), clients.end(), w) != clients.end()) return w;
    if (depth == 0) return XCB_WINDOW_NONE;
    for (xcb_window_t child : Children(c, w))
        if (xcb_window_t found = ClientIn(c, child, clients, depth - 1)) return found;
    return XCB_WINDOW_NONE;
}

}  // namespace

std::vector<StackedWindow> ReadStacking(const std::string& display) {
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, Disconnect> conn(xcb_connect(display.c_str(), &screenNumber));
    xcb_connection_t* c = conn.get();
    // xcb_connect returns an object even when it fails, and that one has to be disconnected too,
    // which `conn` does on each return.
    if (!c || xcb_connection_has_error(c)) return {};
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // xcb_connect took the screen number from the display name: ":5.1" gives 1, so one step
    // forward.
    for (; it.rem > 0 && screenNumber > 0; --screenNumber) xcb_screen_next(&it);
    if (it.rem == 0) return {};
    const xcb_window_t root = it.data->root;
    std::vector<xcb_window_t> clients;
    const xcb_atom_t list = Atom(c, "_NET_CLIENT_LIST");
    Reply<xcb_get_property_reply_t> prop(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    // Without a usable list `clients` stays empty, and each window then stands for itself as not
    // managed.
    if (prop && prop->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(prop.get()));
        // The length is in bytes and an id takes four, so 12 bytes are three windows.
        clients.assign(ids, ids + xcb_get_property_value_length(prop.get()) / 4);
    }
    std::vector<StackedWindow> out;
    for (xcb_window_t top : Children(c, root)) {
        Reply<xcb_get_window_attributes_reply_t> attr(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr));
        if (!attr || attr->map_state != XCB_MAP_STATE_VIEWABLE || attr->_class == XCB_WINDOW_CLASS_INPUT_ONLY) continue;
        // Looks at `top` itself first, then up to three levels below it, so a client without a
        // frame is found as well.
        const xcb_window_t client = ClientIn(c, top, clients, 3);
        const xcb_window_t shown = client != XCB_WINDOW_NONE ? client : top;
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, shown), nullptr));
        // The geometry's own position is relative to the parent, which for a framed client is not
        // the root. Translating the window's origin gives its place on the screen.
        Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, shown, root, 0, 0), nullptr));
        if (!g || !at) continue;
        // The window manager keeps windows of its own mapped off the screen.
        if (at->dst_x + g->width <= 0 || at->dst_y + g->height <= 0 || at->dst_x >= it.data->width_in_pixels ||
            at->dst_y >= it.data->height_in_pixels)
            continue;
        out.push_back({std::to_string(shown), at->dst_x, at->dst_y, g->width, g->height, client != XCB_WINDOW_NONE});
    }
    return out;
}
