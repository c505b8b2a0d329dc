#pragma once

#include <cstdint>
#include <string>

// Writes a PURE stream (header "PURE", version 16, rate q; then frames of a check byte, a
// scramble value, a sync byte and the scrambled payload) from two channels' coded frames:
// `left` and `right` hold 2.5 x q bytes per frame, back to back, the same number of frames each.
// The total PCM bytes are 3,840 per frame unless `totalPcmBytes` is given. Frame n is scrambled
// with a value that changes from frame to frame.
std::string MakePureStream(std::uint8_t q, const std::string& left, const std::string& right,
                           std::uint32_t totalPcmBytes = 0);

// Frames `first` to `first + count - 1` of a file of concatenated channel frames at rate q.
std::string ChannelFrames(const std::string& frames, std::uint8_t q, std::size_t first, std::size_t count);
