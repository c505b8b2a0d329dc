#include <xcb/xcb.h>

#define XK_MISCELLANY
#include <X11/keysymdef.h>

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/GlobalKeyBackend.h"

namespace platform::detail {
namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

template <typename T>
struct Freed {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Freed<T>>;

// How many ReadEvents run on the UI thread now (a press's action may pump messages).
int gReading = 0;
struct ReadingScope {
    ReadingScope() { ++gReading; }
    ~ReadingScope() { --gReading; }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;
};

// A connection of its own to the X server (Qt's connection is left alone: its events and errors
// are Qt's), read on the UI thread from the Qt event loop.
class X11Backend final : public GlobalKeyBackend {
public:
    static std::unique_ptr<X11Backend> Open() {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
        int screen = 0;
        std::unique_ptr<xcb_connection_t, ConnectionCloser> conn(xcb_connect(nullptr, &screen));
        if (!conn || xcb_connection_has_error(conn.get())) return nullptr;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn.get()));
        for (; it.rem > 0 && screen > 0; --screen) xcb_screen_next(&it);
        if (it.rem == 0) return nullptr;
        auto backend = std::unique_ptr<X11Backend>(new X11Backend(std::move(conn), it.data->root));
        backend->ReadKeyboard();
        return backend;
    }

    ~X11Backend() override {
        if (!notifier_) return;
        notifier_->setEnabled(false);
        // A press's action that ends the grabs runs inside the notifier's own signal: the
        // notifier then goes when the event loop is back.
        if (gReading > 0) notifier_->deleteLater();
        else delete notifier_.data();
    }

    std::vector<std::uint32_t> KeycodesOf(std::uint32_t keysym) override {
        // The keys that give the symbol unshifted, else the first that gives it at all.
        std::vector<std::uint32_t> keycodes;
        std::uint32_t any = 0;
        for (std::size_t i = 0; perKey_ > 0 && i < keysyms_.size(); ++i) {
            if (keysyms_[i] != keysym) continue;
            const auto keycode = static_cast<std::uint32_t>(minKeycode_ + i / perKey_);
            if (i % perKey_ == 0)
                keycodes.push_back(keycode);
            else if (any == 0)
                any = keycode;
        }
        if (keycodes.empty() && any != 0) keycodes.push_back(any);
        return keycodes;
    }

    std::uint16_t NumLockMask() override { return numLock_; }

    bool Grab(std::uint32_t keycode, const std::vector<std::uint16_t>& masks) override {
        // Every request first, then their answers: one round trip for the lot.
        std::vector<xcb_void_cookie_t> cookies;
        for (const std::uint16_t mask : masks) {
            cookies.push_back(xcb_grab_key_checked(conn_.get(), 0, root_, mask,
                                                   static_cast<xcb_keycode_t>(keycode), XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
        }
        bool all = true;
        for (const xcb_void_cookie_t cookie : cookies) {
            // BadAccess when another client holds the combination; any error leaves it to them.
            Reply<xcb_generic_error_t> error(xcb_request_check(conn_.get(), cookie));
            if (error) all = false;
        }
        if (!all) Ungrab(keycode, masks);
        // Waiting for the answers may have read key presses into the connection's queue, which
        // the notifier does not see.
        ScheduleRead();
        return all;
    }

    void Ungrab(std::uint32_t keycode, const std::vector<std::uint16_t>& masks) override {
        for (const std::uint16_t mask : masks)
            xcb_ungrab_key(conn_.get(), static_cast<xcb_keycode_t>(keycode), root_, mask);
        xcb_flush(conn_.get());
    }

private:
    X11Backend(std::unique_ptr<xcb_connection_t, ConnectionCloser> conn, xcb_window_t root)
        : conn_(std::move(conn)), root_(root) {
        // Owned by the application as well, so that one left for later goes with it at the latest.
        notifier_ = new QSocketNotifier(static_cast<qintptr>(xcb_get_file_descriptor(conn_.get())),
                                        QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier_.data(), &QSocketNotifier::activated, notifier_.data(),
                         [this, alive = Token()] {
                             if (!alive.expired()) ReadEvents();
                         });
    }

    void ReadKeyboard() {
        const xcb_setup_t* setup = xcb_get_setup(conn_.get());
        minKeycode_ = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        keysyms_.clear();
        perKey_ = 0;
        Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
            conn_.get(), xcb_get_keyboard_mapping(conn_.get(), setup->min_keycode, count), nullptr));
        if (map) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
            keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
            perKey_ = map->keysyms_per_keycode;
        }
        numLock_ = 0;
        const std::vector<std::uint32_t> numLockKeys = KeycodesOf(XK_Num_Lock);
        const std::uint32_t numLockKey = numLockKeys.empty() ? 0 : numLockKeys.front();
        Reply<xcb_get_modifier_mapping_reply_t> mods(
            xcb_get_modifier_mapping_reply(conn_.get(), xcb_get_modifier_mapping(conn_.get()), nullptr));
        if (mods && numLockKey != 0) {
            const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mods.get());
            const int perModifier = mods->keycodes_per_modifier;
            for (int m = 0; m < 8 && numLock_ == 0; ++m)
                for (int k = 0; k < perModifier; ++k)
                    if (keys[m * perModifier + k] == numLockKey)
                        numLock_ = static_cast<std::uint16_t>(1u << m);
        }
    }

    // Lets the queued calls into this backend find out that it has gone.
    std::weak_ptr<int> Token() const { return alive_; }

    void ScheduleRead() {
        QTimer::singleShot(0, notifier_.data(), [this, alive = Token()] {
            if (!alive.expired()) ReadEvents();
        });
    }

    void ReadEvents() {
        const ReadingScope reading;
        std::vector<std::pair<std::uint32_t, std::uint16_t>> presses;
        bool remapped = false;
        while (xcb_generic_event_t* raw = xcb_poll_for_event(conn_.get())) {
            Reply<xcb_generic_event_t> event(raw);
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
                presses.emplace_back(press->detail, press->state);
            } else if (type == XCB_MAPPING_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_mapping_notify_event_t*>(event.get());
                remapped = remapped || notify->request != XCB_MAPPING_POINTER;
            }
        }
        // Another layout may have put the keys on other key codes, or NumLock on another bit.
        if (remapped) KeyboardMappingChanged([this] { ReadKeyboard(); });
        // The handler may change the set, and so end this backend: nothing of it is used after.
        for (const auto& [keycode, state] : presses) DeliverGlobalKeyPress(keycode, state);
    }

    std::unique_ptr<xcb_connection_t, ConnectionCloser> conn_;
    xcb_window_t root_;
    QPointer<QSocketNotifier> notifier_;
    std::vector<xcb_keysym_t> keysyms_;
    std::uint8_t minKeycode_ = 0;
    std::uint8_t perKey_ = 0;
    std::uint16_t numLock_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

std::unique_ptr<GlobalKeyBackend> OpenX11GlobalKeyBackend() { return X11Backend::Open(); }

}  // namespace platform::detail
