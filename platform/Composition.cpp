/*
 * Finds out whether a compositing manager runs by asking the X server who owns its selection.
 * IsCompositionAvailable opens a connection for one question and closes it on return;
 * IsCompositionAvailableOn does the asking and leaves the connection to its caller.
 */
#include "platform/Composition.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
// xcb allocates replies with malloc, so they are released with free and not with delete.
struct ReplyFree {
    void operator()(void* p) const { std::free(p); }
};

using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;
template <typename T>
using Reply = std::unique_ptr<T, ReplyFree>;

}  // namespace

bool IsCompositionAvailable() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;

    // xcb_connect always returns an object (in an error state on failure) that must be freed.
    Connection conn(xcb_connect(nullptr, nullptr));
    return IsCompositionAvailableOn(conn.get());
}

bool IsCompositionAvailableOn(xcb_connection_t* conn) {
    if (!conn || xcb_connection_has_error(conn)) return false;

    static constexpr char kSelection[] = "_NET_WM_CM_S0";
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(conn, 1, static_cast<uint16_t>(std::strlen(kSelection)), kSelection);
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(conn, atomCookie, nullptr));
    // only_if_exists: no such atom means no compositor ever claimed the selection.
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;

    const xcb_get_selection_owner_cookie_t ownerCookie = xcb_get_selection_owner(conn, atom->atom);
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(conn, ownerCookie, nullptr));
    // An atom outlives the program that made it: after a compositor has ended, the atom is still
    // there but the selection has no owner.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace platform
