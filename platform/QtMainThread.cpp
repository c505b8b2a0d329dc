#include "platform/QtMainThread.h"

#include <QThread>

namespace platform {

namespace {

// Run by the loader on the main thread, before main() and before any worker exists.
const bool gMainThreadKnown = QThread::currentThread() != nullptr;

}  // namespace

bool QtMainThreadIsKnown() { return gMainThreadKnown; }

}  // namespace platform
