#include "platform/window/X11ConfigureAnswers.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "platform/window/QtXcbConnection.h"

namespace platform {

struct X11ConfigureAnswers::Filter final : QAbstractNativeEventFilter {
    std::function<void(std::uint32_t, const ScreenRect&)> answered;
    // The windows the window manager holds in a frame of its own (reparented away from the root).
    std::unordered_set<xcb_window_t> framed;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
            case XCB_REPARENT_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                if (IsRoot(e->parent))
                    framed.erase(e->window);
                else
                    framed.insert(e->window);
                break;
            }
            case XCB_DESTROY_NOTIFY:
                framed.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
                break;
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                // The window manager's own notice is in desktop coordinates; the server's is
                // relative to the parent, which is the desktop only for a window left unframed.
                const bool fromManager = (event->response_type & 0x80) != 0;
                ScreenRect place{e->x, e->y, e->width, e->height};
                if (!fromManager && framed.count(e->window) && !AskPlace(e->window, place)) break;
                answered(e->window, place);
                break;
            }
            default:
                break;
        }
        return false;  // Qt handles every event as usual
    }

    static bool IsRoot(xcb_window_t window) {
        xcb_connection_t* conn = QtXcbConnection();
        if (!conn) return false;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(conn)); it.rem > 0; xcb_screen_next(&it))
            if (it.data->root == window) return true;
        return false;
    }

    // Where the framed window's origin stands on the desktop now (one round trip, as Qt itself
    // makes for such a notice); false when the window is gone.
    static bool AskPlace(xcb_window_t window, ScreenRect& place) {
        xcb_connection_t* conn = QtXcbConnection();
        if (!conn) return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
        xcb_generic_error_t* error = nullptr;
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
            xcb_translate_coordinates_reply(conn, xcb_translate_coordinates(conn, window, root, 0, 0),
                                            &error),
            &std::free);
        std::free(error);
        if (!reply) return false;
        place.x = reply->dst_x;
        place.y = reply->dst_y;
        return true;
    }
};

X11ConfigureAnswers::X11ConfigureAnswers(std::function<void(std::uint32_t, const ScreenRect&)> answered)
    : filter_(std::make_unique<Filter>()) {
    filter_->answered = std::move(answered);
    application_ = QCoreApplication::instance();
    if (application_) application_->installNativeEventFilter(filter_.get());
}

X11ConfigureAnswers::~X11ConfigureAnswers() {
    if (InstalledOnApplication()) application_->removeNativeEventFilter(filter_.get());
}

bool X11ConfigureAnswers::InstalledOnApplication() const {
    return application_ && application_ == QCoreApplication::instance();
}

}  // namespace platform
