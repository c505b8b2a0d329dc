#pragma once

#include <cstdint>
#include <string>

// TrackInfo flag bits.
enum TrackInfoFlags : std::uint32_t {
    TRACK_INFO_HAS_LYRICS = 1,
    TRACK_INFO_HAS_PICTURE = 2,
    // Queued for the background duration refresh (set and cleared by the list filling only).
    TRACK_INFO_DURATION_QUEUED = 4,
};

// The metadata of one audio file, as the tag readers fill it and a LocalTrack keeps it.
struct TrackInfo {
    std::u16string title;
    std::u16string artist;
    std::u16string album;
    std::u16string genre;
    std::u16string comment;
    std::uint16_t year = 0;
    std::uint16_t trackNumber = 0;
    std::uint16_t trackTotal = 0;
    std::int32_t durationMs = -1;  // -1 while unknown
    std::uint32_t flags = 0;

    // Every string empty, the numbers 0, duration -1, flags 0.
    void Clear() { *this = TrackInfo(); }
    void SetFlag(std::uint32_t bits) { flags |= bits; }
    bool HasFlag(std::uint32_t bits) const { return (flags & bits) != 0; }
};
