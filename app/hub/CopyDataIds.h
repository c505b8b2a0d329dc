#pragma once

#include <cstdint>

// The identifiers (dwData) of the program's WM_COPYDATA blocks, and who sends them to whom.
//
// Text blocks are UTF-16 with their terminating zero, (length + 1) x 2 bytes (CopyDataText.h).
inline constexpr std::uint32_t COPYDATA_SHELLAPP_REQUEST = 0xC0AD;    // second instance or host -> hub or shell window
inline constexpr std::uint32_t COPYDATA_OPEN_PATH = 0xF11E;           // second instance -> hub: add and play a path
inline constexpr std::uint32_t COPYDATA_RADIO_REFUSED = 0xAD10155E;  // inside the process only (RadioRefusedReport.h)
inline constexpr std::uint32_t COPYDATA_PLAY_TRACK_ID = 0x1000001;   // host -> shell window, UTF-8 JSON
inline constexpr std::uint32_t COPYDATA_NOW_PLAYING = 0x2000001;     // shell window -> host, UTF-8 JSON
inline constexpr std::uint32_t COPYDATA_MSN_NOW_PLAYING = 0x547;     // program -> the messenger, UTF-16 text

static_assert(COPYDATA_SHELLAPP_REQUEST == 49325 && COPYDATA_OPEN_PATH == 61726 && COPYDATA_MSN_NOW_PLAYING == 1351);
