#pragma once

#include <string>

namespace platform {

enum class MessageBoxIcon { Information, Warning, Error, Question };

// A modal message box with an OK button and the icon, owned by no window; returns when it is
// closed. While it is open the calling thread keeps pumping the program's messages (and timers)
// every millisecond, as the UI loop does. Texts are UTF-8. Call on the UI thread.
// Where no display can be opened (or when called from a thread that is not the Qt application's)
// the caption and text go to standard error instead.
// With KELVARO_MESSAGEBOX_LOG set to a file path (tests), "caption\ntext\n\n" is appended to that
// file (created with mode 0600) and the call returns at once, showing nothing.
void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon);

}  // namespace platform
