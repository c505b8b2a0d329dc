#pragma once

#include <string>

namespace platform {

enum class MessageBoxIcon { Information, Warning, Error, Question };

// A modal message box with an OK button, owned by no window; returns when it is closed.
// Texts are UTF-8. Where no display can be opened the text goes to standard error instead.
// With KELVARO_MESSAGEBOX_LOG set to a file path (tests), the caption and text are appended
// to that file and the call returns at once.
void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon);

}  // namespace platform
