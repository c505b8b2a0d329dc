#include "core/text/TextLineReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "core/io/InputStream.h"
#include "core/text/TextConvert.h"

namespace {

// How much text the UTF-8 test judges, counted from the first byte that is not ASCII (ASCII reads
// the same in either encoding, so it tells nothing): a longer text is judged by this much of it,
// carried on to the end of the character the cut falls into.
constexpr std::int64_t kUtf8ValidationLimit = 0x7FFFF;
constexpr std::size_t kValidationBlock = 64 * 1024;

// The line reader starts with small reads, so that short lines cost little, and doubles them
// while a line goes on.
constexpr std::int64_t kFirstLineBlock = 256;
constexpr std::int64_t kLargestLineBlock = 64 * 1024;

// How many bytes the sequence that `lead` starts claims (1 for anything that is not a lead byte).
std::size_t ClaimedLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The end of the last sequence that is complete within p[0..n); the bytes after it start a
// sequence that the next block may finish.
std::size_t CompleteSequencesEnd(const unsigned char* p, std::size_t n) {
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        const unsigned char b = p[n - back];
        if ((b & 0xC0) != 0x80) return ClaimedLength(b) > back ? n - back : n;
    }
    return n;
}

bool ValidSpan(const unsigned char* p, std::size_t n) {
    return IsValidUtf8({reinterpret_cast<const char*>(p), n});
}

// True when the stream (from the base offset) is well-formed UTF-8 as far as it is tested: up to
// its first byte that is not ASCII, and from there kUtf8ValidationLimit bytes and the rest of the
// character the cut falls into, so that a cut inside a character never counts against it. An
// all-ASCII stream passes; an empty one fails. Reads in blocks and carries a sequence cut by a
// block boundary over to the next block. The position is restored.
bool ValidatesAsUtf8(InputStream& stream) {
    const std::int64_t size = stream.GetSize();
    if (size < 1) return false;
    std::int64_t end = size;  // where the test stops, once the first byte that is not ASCII is met
    bool judging = false;
    const std::int64_t saved = stream.GetPosition();
    bool valid = stream.Seek(0, InputStream::kSeekFromStart);
    if (valid) {
        std::vector<unsigned char> buffer(kValidationBlock + 8);
        std::size_t carry = 0;
        std::int64_t offset = 0;  // bytes read
        for (;;) {
            const std::int64_t want = std::min<std::int64_t>(kValidationBlock, end - offset);
            const std::int64_t got = want > 0 ? stream.Read(buffer.data() + carry, want) : 0;
            if (got <= 0) {
                // A sequence still open where the test stops: at the end of the data it is cut
                // short; at the limit, the bytes that finish it are read and judged with it.
                if (carry > 0 && offset >= end && size > end) {
                    const std::size_t need = ClaimedLength(buffer[0]) - carry;
                    if (stream.ReadFully(buffer.data() + carry, static_cast<std::int64_t>(need)) ==
                        static_cast<std::int64_t>(need)) {
                        carry += need;
                    }
                }
                valid = ValidSpan(buffer.data(), carry);
                break;
            }
            if (!judging) {
                const unsigned char* read = buffer.data() + carry;
                const unsigned char* first =
                    std::find_if(read, read + got, [](unsigned char c) { return c >= 0x80; });
                if (first != read + got) {
                    judging = true;
                    end = std::min(size, offset + (first - read) + kUtf8ValidationLimit);
                }
            }
            offset += got;
            const std::size_t n = carry + static_cast<std::size_t>(got);
            const std::size_t cut = CompleteSequencesEnd(buffer.data(), n);
            if (!ValidSpan(buffer.data(), cut)) {
                valid = false;
                break;
            }
            std::memmove(buffer.data(), buffer.data() + cut, n - cut);
            carry = n - cut;
        }
    }
    stream.Seek(saved, InputStream::kSeekFromStart);
    return valid;
}

}  // namespace

TextEncoding InputStream::DetectTextEncoding() {
    textEncoding_ = TextEncoding::None;
    textStart_ = 0;
    if (GetSize() <= 0) return textEncoding_;

    // The byte order mark is looked for at the start of the data, whatever the position is.
    const std::int64_t position = GetPosition();
    unsigned char mark[3] = {0, 0, 0};
    std::int64_t n = 0;
    if (Seek(0, kSeekFromStart)) n = ReadFully(mark, 3);
    Seek(position, kSeekFromStart);

    if (n >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        textEncoding_ = TextEncoding::Utf16LE;
        textStart_ = 2;
    } else if (n >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
        textEncoding_ = TextEncoding::Utf16BE;
        textStart_ = 2;
    } else if (n == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        textEncoding_ = TextEncoding::Utf8;
        textStart_ = 3;
    } else {
        textEncoding_ = ValidatesAsUtf8(*this) ? TextEncoding::Utf8 : TextEncoding::Ansi;
    }
    return textEncoding_;
}

void InputStream::TakeUnmarkedTextAsUtf8() {
    if (textEncoding_ == TextEncoding::None) DetectTextEncoding();
    if (textEncoding_ == TextEncoding::Ansi) textEncoding_ = TextEncoding::Utf8;
}

void InputStream::RewindText() {
    if (textEncoding_ == TextEncoding::None) DetectTextEncoding();
    Seek(textStart_ < 0 ? 0 : textStart_, kSeekFromStart);
}

bool InputStream::ReadTextLine(std::u16string& line) {
    line.clear();
    if (GetSize() <= 0) return false;
    if (textEncoding_ == TextEncoding::None) {
        RewindText();
    } else if (GetPosition() < textStart_) {
        // Detected earlier without reading: the byte order mark is never part of a line.
        Seek(textStart_, kSeekFromStart);
    }

    const bool wide = textEncoding_ == TextEncoding::Utf16LE || textEncoding_ == TextEncoding::Utf16BE;
    const bool bigEndian = textEncoding_ == TextEncoding::Utf16BE;
    std::string bytes;  // the line's bytes, for the narrow encodings
    int pendingByte = -1;  // the first byte of a UTF-16 unit that a block boundary cut
    bool ended = false;

    std::vector<unsigned char> block;
    std::int64_t blockSize = kFirstLineBlock;
    while (!ended) {
        block.resize(static_cast<std::size_t>(blockSize));
        const std::int64_t got = Read(block.data(), blockSize);
        if (got <= 0) break;
        const unsigned char* p = block.data();
        std::int64_t used = got;  // bytes of this block that belong to the line (with its line feed)

        if (!wide) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(got));
            const std::int64_t length = lf ? static_cast<const unsigned char*>(lf) - p : got;
            for (std::int64_t i = 0; i < length; ++i) {
                if (p[i] == '\r') continue;
                if (static_cast<std::int64_t>(bytes.size()) >= kMaxTextLineBytes) break;
                bytes.push_back(static_cast<char>(p[i]));
            }
            if (lf) {
                ended = true;
                used = length + 1;
            }
        } else {
            std::int64_t i = 0;
            auto take = [&](unsigned char first, unsigned char second) {
                const char16_t unit = bigEndian ? static_cast<char16_t>((first << 8) | second)
                                                : static_cast<char16_t>(first | (second << 8));
                if (unit == u'\n') {
                    ended = true;
                } else if (unit != u'\r' && static_cast<std::int64_t>(line.size()) * 2 < kMaxTextLineBytes) {
                    line.push_back(unit);
                }
            };
            if (pendingByte >= 0) {
                take(static_cast<unsigned char>(pendingByte), p[0]);
                pendingByte = -1;
                i = 1;
            }
            for (; !ended && i + 1 < got; i += 2) take(p[i], p[i + 1]);
            if (ended) {
                used = i;
            } else if (i < got) {
                pendingByte = p[i];
            }
        }

        // Hand back what was read past the line feed, so the next line starts right behind it.
        if (used < got) Seek(used - got, kSeekFromPosition);
        if (blockSize < kLargestLineBlock) blockSize *= 2;
    }

    if (!wide) {
        line = textEncoding_ == TextEncoding::Utf8 ? Utf8ToWide(bytes) : AnsiToWide(bytes);
    }
    return ended || !line.empty();
}

TextEncoding DetectFileTextEncoding(std::u16string_view path) {
    FileSource source;
    if (!source.Open(path)) return TextEncoding::Ansi;
    return source.DetectTextEncoding();
}
