#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/io/FileSource.h"
#include "library/tags/TagExtrasSink.h"

// The fuzz input as a memory stream, and a sink that touches every byte it is handed so that a
// bad pointer or length shows.
inline bool OpenFuzzStream(FileSource& source, const std::uint8_t* data, std::size_t size) {
    std::uint8_t* block = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), block)) return false;
    std::memcpy(block, data, size);
    return true;
}

class TouchingSink : public TagExtrasSink {
public:
    unsigned sum = 0;
    void OnCueSheet(const char* bytes, int length, bool) override { Touch(bytes, length); }
    void OnPicture(const void* bytes, int length) override { Touch(bytes, length); }
    void OnLyrics(const char* bytes, int length) override { Touch(bytes, length); }
    void OnLyricsWide(const char16_t* text, int count) override { Touch(text, count * 2); }

private:
    void Touch(const void* bytes, int length) {
        if (length < 0) __builtin_trap();
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        for (int i = 0; i < length; ++i) sum += p[i];
    }
};
