#pragma once

#include <cstdint>
#include <string>

#include "core/text/TextEncoding.h"

// The abstract byte stream through which every file and file-like input is read: a disk file,
// a memory block, an archive member extracted in the background, an HTTP download.
//
// Sizes, positions and offsets are signed 64-bit byte counts. A stream belongs to one thread at a
// time; only IsAborted (and an implementation's own abort call) may be used from another thread.
//
// Besides the seven operations, every stream carries the text state of the line reader: the
// detected TextEncoding and the offset where the text starts (behind a byte order mark).
class InputStream {
public:
    // Origins of Seek.
    static constexpr int kSeekFromStart = 0;
    static constexpr int kSeekFromPosition = 1;
    static constexpr int kSeekFromEnd = 2;

    InputStream() = default;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    virtual ~InputStream() = default;

    // --- The seven operations, in this order. ---

    // The size of the data in bytes (the whole data: a base offset is not subtracted).
    // 0 when nothing is open. A stream that is still loading reports the full size once known.
    virtual std::int64_t GetSize() = 0;

    // The read position relative to the base offset. 0 when nothing is open.
    virtual std::int64_t GetPosition() = 0;

    // Reads up to `count` bytes at the position into `buffer` and advances the position by the
    // number read, which it returns. 0 at the end, on failure, when aborted, or for count <= 0.
    // A short count is not the end by itself: the end is a read that returns 0.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;

    // Moves the position: origin kSeekFromStart (offset from the base offset), kSeekFromPosition
    // or kSeekFromEnd (offset from the end of the whole data). True when the position was set;
    // on false the position is unchanged. Any other origin, or a target before the data, fails.
    // Every stream must be able to go back to any position it has already read past: the line
    // reader reads ahead in blocks and returns what it did not use.
    virtual bool Seek(std::int64_t offset, int origin) = 0;

    // Sets the start of the payload (for example behind a tag block): seeks from the start and
    // GetPosition are taken relative to it. It does not move the position.
    virtual void SetBaseOffset(std::int64_t offset) = 0;

    // True while the data is still arriving (a download or a background extraction runs), so a
    // later read may find more than an earlier one. A plain stream is never loading.
    virtual bool IsLoading() { return false; }

    // True once the stream's owner has aborted it; reads then give up and return 0.
    // May be called from any thread.
    virtual bool IsAborted() = 0;

    // --- Reading helpers on every stream. ---

    // Seeks n bytes from the position.
    bool Skip(std::int64_t n) { return Seek(n, kSeekFromPosition); }

    // Reads until `count` bytes are in or the stream ends; returns the number read.
    std::int64_t ReadFully(void* buffer, std::int64_t count);

    // One value of that width and byte order; true only when all of its bytes were read
    // (`value` is unchanged otherwise).
    bool ReadU8(std::uint8_t& value);
    bool ReadU16LE(std::uint16_t& value);
    bool ReadU32LE(std::uint32_t& value);
    bool ReadU16BE(std::uint16_t& value);
    bool ReadU32BE(std::uint32_t& value);

    // --- The text-line reader (implemented in core/text/TextLineReader.cpp). ---

    // Reads the next line of text as UTF-16. The first call on a stream whose encoding is not yet
    // known detects it and starts at the text start, wherever the position was; a later call at a
    // position inside the byte order mark also moves to the text start. A line feed ends
    // a line and is not stored; carriage returns are dropped. Returns true when a line feed ended
    // the line, or at the end of the stream when the line is not empty; false at the end with
    // nothing read (and for an empty stream). A line longer than kMaxTextLineBytes bytes keeps
    // its first kMaxTextLineBytes bytes; the rest of it is skipped up to its line feed.
    bool ReadTextLine(std::u16string& line);

    // Detects the encoding from the first bytes of the stream (FF FE: UTF-16LE, FE FF: UTF-16BE,
    // EF BB BF: UTF-8, each with its text start behind the mark). Without a mark a stream that is
    // well-formed UTF-8 is UTF-8 (pure ASCII too), anything else the ANSI code page; a long stream
    // is judged by 0x7FFFF bytes from its first byte that is not ASCII (up to the end of the
    // character the cut falls into). An empty stream stays TextEncoding::None. The position is
    // kept.
    TextEncoding DetectTextEncoding();

    // For text that is UTF-8 by its format (an ".m3u8"): detects the encoding when it is not
    // known yet, and reads a stream without a byte order mark as UTF-8 whatever its bytes.
    void TakeUnmarkedTextAsUtf8();

    // Detects the encoding when it is not known yet, then seeks to the text start.
    void RewindText();

    TextEncoding GetTextEncoding() const { return textEncoding_; }
    // -1 before detection, else the byte offset of the first text byte (0, 2 or 3).
    std::int64_t GetTextStart() const { return textStart_; }

    // The longest line the line reader keeps, in bytes of the stream.
    static constexpr std::int64_t kMaxTextLineBytes = 1 << 20;

protected:
    // Back to "not detected": implementations call it on every open and close.
    void ResetTextState() {
        textEncoding_ = TextEncoding::None;
        textStart_ = -1;
    }

private:
    TextEncoding textEncoding_ = TextEncoding::None;
    std::int64_t textStart_ = -1;
};
