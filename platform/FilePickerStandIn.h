#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/FilePickers.h"

namespace platform {

// Tests: a function that answers the pickers in place of Qt's dialog, so that code which opens a
// picker can be tested without a display and without waiting on the dialog's background listing.

// What a picker was asked to show.
struct PickerRequest {
    bool folder = false;  // PickFolder; else PickOpenFiles
    std::string title;
    std::vector<PickerFilter> filters;  // PickOpenFiles only
};

// Fills `chosen` (absolute UTF-8 paths; for a folder one) and gives true for a confirmed choice,
// false for a cancel. Called on the thread that opened the picker.
using PickerStandIn = std::function<bool(const PickerRequest& request, std::vector<std::string>& chosen)>;

// Every picker from now on is answered by standIn; an empty function brings Qt's dialog back.
// Any thread.
void SetPickerStandInForTesting(PickerStandIn standIn);

// The stand-in in place; empty when there is none. Any thread.
PickerStandIn CurrentPickerStandIn();

}  // namespace platform
