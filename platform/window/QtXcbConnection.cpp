/*
 * Asks the running application for its X11 interface on each call; a non-GUI application or
 * another platform plugin gives null.
 */
#include "platform/window/QtXcbConnection.h"

#include <QGuiApplication>

namespace platform {

xcb_connection_t* QtXcbConnection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace platform
