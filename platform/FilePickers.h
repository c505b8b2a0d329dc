#pragma once

#include <string>
#include <vector>

namespace platform {

// One entry of an open-file picker's type list: the text shown and its name patterns
// ("*.mp3;*.flac"). UTF-8.
struct PickerFilter {
    std::string description;
    std::string patterns;
};

// The modal pickers. They run on the UI thread (a worker never opens one) and keep pumping the
// program's messages and timers every millisecond while open, as the UI loop does. A picker
// blocks none of the program's windows itself (the caller dims them, as around a dialog of its
// own), and comes back with whatever brings the program forward (ModalLoops.h). Paths are
// absolute and UTF-8. False when the user cancelled, nothing was chosen, or there is no display
// (or the caller is not the UI thread). Tests can answer them without Qt (FilePickerStandIn.h).

// Several existing files; `paths` gets them in the order the picker gives.
bool PickOpenFiles(const std::string& title, const std::vector<PickerFilter>& filters,
                   std::vector<std::string>& paths);
// One existing folder.
bool PickFolder(const std::string& title, std::string& folder);

// The program ends: the open picker is cancelled (its call answers false at once); pickers opened
// later are not.
void CancelOpenPickers();

}  // namespace platform
