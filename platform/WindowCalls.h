#pragma once

#include <functional>

#include "platform/Messages.h"

namespace platform {

// For the layer's own use (the endpoint listeners): queues call to run on the window's thread, in
// order with the window's messages, the next time that thread pumps. The call is dropped, never
// run, when the window is destroyed first. Any thread; false when the window is gone.
bool PostWindowCall(WindowHandle window, std::function<void()> call);

}  // namespace platform
