#pragma once

#include <array>
#include <cstdint>

#include "library/tags/TagExtrasSink.h"

// The extras sink of AddAudioFile: keeps the cue sheet a tag embeds (prefixed with a UTF-8 byte
// order mark when the tag said UTF-8) and ignores pictures and lyrics. A sheet longer than
// kMaxSheetBytes, or one that does not fit the buffer together with its prefix, is ignored.
// One thread (the one that reads the tags).
class CueCaptureSink final : public TagExtrasSink {
public:
    static constexpr int kBufferBytes = 0x8000;
    static constexpr int kMaxSheetBytes = 0x7FFF;

    void OnCueSheet(const char* bytes, int length, bool isUtf8) override;

    bool HasSheet() const { return size_ > 0; }
    const std::uint8_t* Data() const { return buffer_.data(); }
    int Size() const { return size_; }

private:
    std::array<std::uint8_t, kBufferBytes> buffer_{};
    int size_ = 0;
};
