#pragma once

#include <string>
#include <string_view>

namespace platform {

// The desktop's clipboard as text (on X11 the CLIPBOARD selection, which other programs paste
// from with Ctrl+V). UI thread. Without a display every call fails.

// Replaces the clipboard's content with the text; false when there is no clipboard.
bool SetClipboardText(std::u16string_view text);
// Whether the clipboard holds text now (an empty text counts as none).
bool ClipboardHasText();
// The clipboard's text; false (out emptied) when it holds none.
bool GetClipboardText(std::u16string& out);

// Tests: an in-memory clipboard in place of the desktop's, emptied at every switch. Switching the
// fake windows on or off switches this along.
void SetFakeClipboardForTesting(bool on);
bool IsFakeClipboardOn();

}  // namespace platform
