#include "platform/DisplayConnection.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGlobal>
#include <atomic>
#include <cstdio>

#include "platform/OrderlyEnd.h"
#include "platform/Termination.h"

namespace platform {
namespace {

// The connection of the Qt application while it is watched; cleared before the application
// destroys it. Read by any thread (the message handler runs on whichever thread logs).
std::atomic<xcb_connection_t*> gConnection{nullptr};
std::atomic<bool> gLost{false};
// The handler that was installed before ours, called for every message. UI thread writes it
// before the handler is installed and after it is removed.
QtMessageHandler gPreviousHandler = nullptr;

xcb_connection_t* QtConnection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Any thread. Qt warns before it ends the process for a broken connection ("The X11 connection
// broke"); the state of the connection, not the text, tells that this is the case.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    IsDisplayConnectionLost();
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}

}  // namespace

void WatchDisplayConnection() {
    if (gConnection.load()) return;
    xcb_connection_t* connection = QtConnection();
    if (!connection) return;
    gConnection.store(connection);
    gPreviousHandler = qInstallMessageHandler(OnQtMessage);
}

void StopWatchingDisplayConnection() {
    if (!gConnection.exchange(nullptr)) return;
    qInstallMessageHandler(gPreviousHandler);
    gPreviousHandler = nullptr;
}

bool IsDisplayConnectionLost() {
    if (gLost.load(std::memory_order_acquire)) return true;
    xcb_connection_t* connection = gConnection.load();
    if (!connection || xcb_connection_has_error(connection) == 0) return false;
    if (gLost.exchange(true)) return true;
    RequestTermination();
    RunOrderlyEndAtExit();
    std::fprintf(stderr, "the connection to the display broke: the player saves and ends\n");
    std::fflush(stderr);
    return true;
}

}  // namespace platform
