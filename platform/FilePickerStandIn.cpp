#include "platform/FilePickerStandIn.h"

#include <mutex>

namespace platform {
namespace {

// The stand-in of the tests; guarded by StandInLock.
std::mutex& StandInLock() {
    static std::mutex lock;
    return lock;
}

PickerStandIn& StandIn() {
    static PickerStandIn standIn;
    return standIn;
}

}  // namespace

void SetPickerStandInForTesting(PickerStandIn standIn) {
    std::lock_guard<std::mutex> hold(StandInLock());
    StandIn() = std::move(standIn);
}

PickerStandIn CurrentPickerStandIn() {
    std::lock_guard<std::mutex> hold(StandInLock());
    return StandIn();
}

}  // namespace platform
