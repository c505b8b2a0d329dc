#include "platform/window/X11CompanionStacking.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace platform {
namespace {

struct Freed {
    void operator()(void* p) const { std::free(p); }
};
using TreeReply = std::unique_ptr<xcb_query_tree_reply_t, Freed>;

xcb_connection_t* QtConnection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window's tree; null when the window is gone (the error stays with the reply, so Qt does not
// report it).
TreeReply QueryTree(xcb_connection_t* conn, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    TreeReply reply(xcb_query_tree_reply(conn, xcb_query_tree(conn, window), &error));
    std::free(error);
    return reply;
}

// The child of the root that holds the window (the window manager's frame, or the window itself
// when it is not framed); 0 when the window is gone. `root` is set from the answer.
xcb_window_t TopLevel(xcb_connection_t* conn, xcb_window_t window, xcb_window_t& root) {
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        TreeReply tree = QueryTree(conn, window);
        if (!tree) return 0;
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return window;
        window = tree->parent;
    }
    return 0;
}

bool Viewable(xcb_connection_t* conn, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_get_window_attributes_reply_t, Freed> reply(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), &error));
    std::free(error);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

void RestackX11Companions(std::vector<X11CompanionGroup>& groups) {
    xcb_connection_t* conn = QtConnection();
    if (!conn || groups.empty()) return;
    // Qt's requests for these windows (their creation, their maps) go first.
    xcb_flush(conn);
    xcb_window_t root = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> stack;  // the root's children, bottom first, as the moves leave them
    bool haveStack = false;
    for (X11CompanionGroup& group : groups) {
        group.ownerViewable = Viewable(conn, group.owner);
        const xcb_window_t top = TopLevel(conn, group.owner, root);
        if (top == 0) continue;
        if (!haveStack) {
            TreeReply tree = QueryTree(conn, root);
            if (!tree) return;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            stack.assign(children, children + xcb_query_tree_children_length(tree.get()));
            haveStack = true;
        }
        if (std::find(stack.begin(), stack.end(), top) == stack.end()) continue;
        xcb_window_t below = top;
        for (const std::uint32_t companion : group.companions) {
            auto at = std::find(stack.begin(), stack.end(), companion);
            if (at == stack.end()) continue;  // not on the server yet, or framed after all
            auto under = std::find(stack.begin(), stack.end(), below);
            if (at != under + 1) {
                const std::uint32_t values[] = {below, XCB_STACK_MODE_ABOVE};
                // A window gone meanwhile answers with an error, which is dropped here.
                const xcb_void_cookie_t cookie = xcb_configure_window_checked(
                    conn, companion, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
                xcb_discard_reply(conn, cookie.sequence);
                stack.erase(at);
                under = std::find(stack.begin(), stack.end(), below);
                stack.insert(under + 1, companion);
            }
            below = companion;
        }
    }
    xcb_flush(conn);
}

struct X11StackingWatch::State {
    struct Closer {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Closer> conn;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> changed;
    // What each top-level window was last told: a configure that moves or sizes it and keeps its
    // sibling is a move or a resize. One that keeps its place is a restack, even to the sibling
    // it had: the windows above it may have moved meanwhile.
    struct Told {
        std::int16_t x, y;
        std::uint16_t w, h;
        xcb_window_t above;
    };
    std::unordered_map<xcb_window_t, Told> told;

    void Read() {
        bool restacked = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn.get())) {
            switch (event->response_type & 0x7F) {
                case XCB_CONFIGURE_NOTIFY: {
                    const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                    const Told now{e->x, e->y, e->width, e->height, e->above_sibling};
                    auto [it, added] = told.try_emplace(e->window, now);
                    const Told& was = it->second;
                    const bool moved = was.x != now.x || was.y != now.y || was.w != now.w || was.h != now.h;
                    if (added || !moved || was.above != now.above) restacked = true;
                    it->second = now;
                    break;
                }
                case XCB_DESTROY_NOTIFY:
                    told.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
                    restacked = true;
                    break;
                case XCB_MAP_NOTIFY:
                case XCB_UNMAP_NOTIFY:
                case XCB_REPARENT_NOTIFY:
                case XCB_CIRCULATE_NOTIFY: restacked = true; break;
                default: break;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(conn.get())) notifier->setEnabled(false);
        if (restacked && changed) changed();
    }
};

X11StackingWatch::X11StackingWatch(std::function<void()> changed) : state_(std::make_unique<State>()) {
    state_->changed = std::move(changed);
    if (!QtConnection()) return;
    int screen = 0;
    state_->conn.reset(xcb_connect(nullptr, &screen));
    if (!state_->conn || xcb_connection_has_error(state_->conn.get())) {
        state_->conn.reset();
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(state_->conn.get()));
    for (; it.rem > 0 && screen > 0; --screen) xcb_screen_next(&it);
    if (it.rem == 0) {
        state_->conn.reset();
        return;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(state_->conn.get(), it.data->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(state_->conn.get());
    state_->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(state_->conn.get()),
                                                         QSocketNotifier::Read);
    State* state = state_.get();
    QObject::connect(state_->notifier.get(), &QSocketNotifier::activated, [state] { state->Read(); });
}

X11StackingWatch::~X11StackingWatch() {
    if (state_) state_->notifier.reset();
}

bool X11StackingWatch::ok() const { return state_->conn != nullptr; }

}  // namespace platform
