#pragma once

#include <string>

// The PCM of a WAV member of an archive, opened by `member` through LocalStream as the player
// opens it; "cannot open: " and the reason, or "no decoder", when it does not open.
std::string DecodeWavMember(const std::u16string& member, const std::u16string& archive);
