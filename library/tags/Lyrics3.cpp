/*
 * Looks for a lyrics block from the end of the file backwards. The tail shows whether the closing
 * mark stands at the very end or in front of 128 more bytes. The digits before the mark then lead
 * back to the block's start, from where the fields are walked forward until the lyrics field turns
 * up.
 */
#include "library/tags/Lyrics3.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/InputStream.h"
#include "library/tags/TagExtrasSink.h"

namespace {

constexpr int kTailSize = 143;  // the size digits, "LYRICS200" and an ID3v1 tag

// The value of `count` decimal digits; -1 when one of them is not a digit.
std::int64_t Digits(const char* text, int count) {
    std::int64_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

bool ReadLyrics3(InputStream& stream, TagExtrasSink* sink) {
    const std::int64_t fileSize = stream.GetSize();
    // The smallest block is the 15 bytes of digits and closing mark behind the 11 bytes of
    // "LYRICSBEGIN".
    if (fileSize < 15 + 11) return false;
    const int tailSize = fileSize < kTailSize ? static_cast<int>(fileSize) : kTailSize;
    char tail[kTailSize];
    if (!stream.Seek(-tailSize, InputStream::kSeekFromEnd) || stream.ReadFully(tail, tailSize) != tailSize) {
        return false;
    }
    std::int64_t size = -1, blockEnd = 0;
    if (std::memcmp(tail + tailSize - 9, "LYRICS200", 9) == 0) {
        size = Digits(tail + tailSize - 15, 6);  // no ID3v1 tag behind the lyrics
        blockEnd = fileSize - 15;
    } else if (tailSize == kTailSize && std::memcmp(tail + 6, "LYRICS200", 9) == 0) {
        size = Digits(tail, 6);  // an ID3v1 tag behind the lyrics
        blockEnd = fileSize - kTailSize;
    }
    // Digits gives -1 for a damaged number, and the lower bound catches that too. The upper bound
    // keeps the start from falling before the file.
    if (size < 11 || size > blockEnd) return false;

    // The size counts from "LYRICSBEGIN" up to the digits: with blockEnd 1000 and "000200" the
    // block starts at 800.
    std::int64_t pos = blockEnd - size;
    char begin[11];
    if (!stream.Seek(pos, InputStream::kSeekFromStart) || stream.ReadFully(begin, 11) != 11 ||
        std::memcmp(begin, "LYRICSBEGIN", 11) != 0) {
        return false;
    }
    pos += 11;
    while (pos + 8 <= blockEnd) {
        char field[8];
        if (stream.ReadFully(field, 8) != 8) return false;
        // A field header is a three-letter id and five digits, so "LYR00012" announces 12 bytes of
        // lyrics.
        const std::int64_t length = Digits(field + 3, 5);
        if (length < 0 || length > blockEnd - pos - 8) return false;
        if (std::memcmp(field, "LYR", 3) == 0) {
            if (sink) {
                std::vector<char> lyrics(static_cast<std::size_t>(length));
                if (stream.ReadFully(lyrics.data(), length) != length) return true;
                sink->OnLyrics(lyrics.data(), static_cast<int>(length));
            }
            return true;
        }
        if (!stream.Skip(length)) return false;
        pos += 8 + length;
    }
    return false;
}
