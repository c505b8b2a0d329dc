#pragma once

#include <string>
#include <string_view>

// The report that a radio no longer exists on the service. The radio start runs on the player
// thread and must never wait for the UI thread (the service stop waits for the player thread), so
// the identifier is copied into a queue and the main window is only posted WM_APP_RADIO_REFUSED.

// Any thread. Queues a copy of the radio's identifier (an empty one too: its message still shows)
// and posts WM_APP_RADIO_REFUSED to the main window. False, with nothing queued, when there is no
// main window.
bool ReportRadioRefused(std::u16string_view radioId);

// UI thread (the hub, on WM_APP_RADIO_REFUSED). For each queued identifier, in order:
// DisableMainWindows; the message "抱歉, 此电台已不存在, 将被自动删除"; when the identifier is not
// empty, DeleteList with a fresh ListRef whose data is the identifier; EnableMainWindows.
// Returns how many reports it handled.
int HandleRefusedRadios();

// The message of a refused radio.
inline constexpr std::u16string_view kRadioRefusedText = u"抱歉, 此电台已不存在, 将被自动删除";
