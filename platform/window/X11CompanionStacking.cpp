#include "platform/window/X11CompanionStacking.h"

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/window/QtXcbConnection.h"

namespace platform {
namespace {

struct Freed {
    void operator()(void* p) const { std::free(p); }
};
using TreeReply = std::unique_ptr<xcb_query_tree_reply_t, Freed>;
using AttributesReply = std::unique_ptr<xcb_get_window_attributes_reply_t, Freed>;

// The window's tree; null when the window is gone (the error stays with the reply, so Qt does not
// report it).
TreeReply TreeOf(xcb_connection_t* conn, xcb_query_tree_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    TreeReply reply(xcb_query_tree_reply(conn, cookie, &error));
    std::free(error);
    return reply;
}

// The child of the root that holds the window (the window manager's frame, or the window itself
// when it is not framed); 0 when the window is gone. A round trip a level: asked only for an owner
// not seen before or reparented since.
xcb_window_t TopLevel(xcb_connection_t* conn, xcb_window_t window) {
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        TreeReply tree = TreeOf(conn, xcb_query_tree(conn, window));
        if (!tree) return 0;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return window;
        window = tree->parent;
    }
    return 0;
}

}  // namespace

struct X11StackingWatch::State {
    struct Closer {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Closer> conn;
    xcb_window_t root = XCB_WINDOW_NONE;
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

    // Since the last Restack: windows mapped, unmapped, reparented, destroyed or circulated (the
    // owners' states are asked again), and each restacked window with the sibling now below it.
    bool structural = true;
    std::vector<std::pair<xcb_window_t, xcb_window_t>> restacked;
    // What is known of the program's owners (UI thread).
    std::unordered_map<xcb_window_t, xcb_window_t> topOf;
    std::unordered_map<xcb_window_t, bool> viewable;

    void Read() {
        bool any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn.get())) {
            switch (event->response_type & 0x7F) {
                case XCB_CONFIGURE_NOTIFY: {
                    const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                    const Told now{e->x, e->y, e->width, e->height, e->above_sibling};
                    auto [it, added] = told.try_emplace(e->window, now);
                    const Told& was = it->second;
                    const bool moved = was.x != now.x || was.y != now.y || was.w != now.w || was.h != now.h;
                    if (added || !moved || was.above != now.above) {
                        restacked.emplace_back(e->window, e->above_sibling);
                        any = true;
                    }
                    it->second = now;
                    break;
                }
                case XCB_DESTROY_NOTIFY:
                    told.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
                    structural = any = true;
                    break;
                case XCB_REPARENT_NOTIFY:
                    // An owner framed or unframed: its top-level window is asked for again.
                    topOf.erase(reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window);
                    structural = any = true;
                    break;
                case XCB_MAP_NOTIFY:
                case XCB_UNMAP_NOTIFY:
                case XCB_CIRCULATE_NOTIFY:
                    structural = any = true;
                    break;
                default: break;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(conn.get())) notifier->setEnabled(false);
        if (any && changed) changed();
    }

    // Whether the restacks since the last check may have put a group out of order: one of the
    // groups' windows moved, or another window came right above an owner's top-level window or a
    // companion that has another above it. An owner whose top-level window is not known yet
    // counts as touched.
    bool Touched(const std::vector<X11CompanionGroup>& groups) const {
        std::unordered_set<xcb_window_t> ours, below;  // below: a window right above it breaks a group
        for (const X11CompanionGroup& g : groups) {
            const auto top = topOf.find(g.owner);
            if (top == topOf.end()) return true;
            ours.insert({g.owner, top->second});
            below.insert(top->second);
            for (std::size_t i = 0; i < g.companions.size(); ++i) {
                ours.insert(g.companions[i]);
                if (i + 1 < g.companions.size()) below.insert(g.companions[i]);
            }
        }
        for (const auto& [window, above] : restacked)
            if (ours.count(window) || below.count(above)) return true;
        return false;
    }
};

X11StackingWatch::X11StackingWatch(std::function<void()> changed) : state_(std::make_unique<State>()) {
    state_->changed = std::move(changed);
    if (!QtXcbConnection()) return;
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
    state_->root = it.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(state_->conn.get(), state_->root, XCB_CW_EVENT_MASK, &mask);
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

void X11StackingWatch::Restack(std::vector<X11CompanionGroup>& groups, bool everything) {
    State& s = *state_;
    xcb_connection_t* conn = QtXcbConnection();
    const bool structural = s.structural || everything;
    const bool touched = structural || s.Touched(groups);
    s.structural = false;
    s.restacked.clear();
    if (!conn || groups.empty() || s.root == XCB_WINDOW_NONE) return;
    if (structural) s.viewable.clear();
    // Requests first, answers after: the stacking and whatever owner state is not known cost one
    // round trip together.
    xcb_flush(conn);  // Qt's requests for these windows (their creation, their maps) go first
    std::optional<xcb_query_tree_cookie_t> treeCookie;
    if (touched) treeCookie = xcb_query_tree(conn, s.root);
    std::vector<std::pair<xcb_window_t, xcb_get_window_attributes_cookie_t>> asked;
    for (const X11CompanionGroup& g : groups)
        if (!s.viewable.count(g.owner)) asked.emplace_back(g.owner, xcb_get_window_attributes(conn, g.owner));
    for (const auto& [owner, cookie] : asked) {
        xcb_generic_error_t* error = nullptr;
        AttributesReply reply(xcb_get_window_attributes_reply(conn, cookie, &error));
        std::free(error);
        s.viewable[owner] = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    for (X11CompanionGroup& g : groups) g.ownerViewable = s.viewable[g.owner];
    if (!treeCookie) return;
    TreeReply tree = TreeOf(conn, *treeCookie);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    std::vector<xcb_window_t> stack(children,
                                    children + xcb_query_tree_children_length(tree.get()));  // bottom first
    for (X11CompanionGroup& group : groups) {
        auto known = s.topOf.find(group.owner);
        if (known == s.topOf.end() || std::find(stack.begin(), stack.end(), known->second) == stack.end())
            known = s.topOf.insert_or_assign(group.owner, TopLevel(conn, group.owner)).first;
        const xcb_window_t top = known->second;
        if (top == 0 || std::find(stack.begin(), stack.end(), top) == stack.end()) {
            s.topOf.erase(known);  // gone, or not framed yet: asked again next time
            continue;
        }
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

}  // namespace platform
