#include "platform/window/X11KeyMap.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "platform/GlobalKeyTable.h"

namespace platform {
namespace {

struct Freed {
    void operator()(void* p) const { std::free(p); }
};

xcb_connection_t* QtConnection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

std::uint32_t VirtualKeyOfX11Keycode(std::uint32_t keycode) {
    xcb_connection_t* conn = QtConnection();
    if (!conn || keycode < 8 || keycode > 255) return 0;
    // Asked at each press rather than kept: the map is always the one the press was made with,
    // whatever layout the user switched to since.
    const auto code = static_cast<xcb_keycode_t>(keycode);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, Freed> map(
        xcb_get_keyboard_mapping_reply(conn, xcb_get_keyboard_mapping(conn, code, 1), nullptr));
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int count = xcb_get_keyboard_mapping_keysyms_length(map.get());
    // The first group's two levels: without Shift, then with it.
    for (int level = 0; level < 2 && level < count && level < map->keysyms_per_keycode; ++level) {
        if (const std::uint32_t vk = VirtualKeyOfGlobalKeySym(syms[level])) return vk;
    }
    return 0;
}

}  // namespace platform
