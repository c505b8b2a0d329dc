#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class InputStream;

// What CUE handling needs from the engine, which lies above the library: the engine's audio
// extensions, a way into archive members, and a duration probe. Filled in once at start (before
// any list filling runs) with plain functions; until then no extension is audio, no member opens
// and no duration is known. Read from any thread.
struct CueMediaLink {
    // True when the engine plays files with the path's extension (IsPlayableExtension).
    bool (*isAudioPath)(std::u16string_view path) = nullptr;
    // Opens `member` of the archive `package` for reading; null when it cannot be opened.
    std::unique_ptr<InputStream> (*openMember)(std::u16string_view package,
                                               std::u16string_view member) = nullptr;
    // Opens the file (or the member of `package`) as the player would and stores its duration in
    // milliseconds; false when it does not open. Blocking; worker threads.
    bool (*probeDurationMs)(std::u16string_view file, std::u16string_view package,
                            std::int64_t& durationMs) = nullptr;
};

void SetCueMediaLink(const CueMediaLink& link);

bool CueIsAudioPath(std::u16string_view path);
std::unique_ptr<InputStream> CueOpenMember(std::u16string_view package, std::u16string_view member);
bool CueProbeDurationMs(std::u16string_view file, std::u16string_view package,
                        std::int64_t& durationMs);
