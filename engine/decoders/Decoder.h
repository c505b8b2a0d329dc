#pragma once

#include <cstdint>

#include "engine/decoders/WaveFormat.h"

// One open track's decoder: turns an InputStream into interleaved PCM addressed by byte position.
// The stream is not owned. A decoder belongs to one thread at a time: the graph serialises its
// seeks and fills.
//
// Moving is two steps: MarkSeek, then SeekChecked. A decoder's Seek acts only while the mark is
// set, so a seek that nobody asked for never moves the codec.
class Decoder {
public:
    // Results of Seek, Read, ReadClamped and SeekChecked.
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;

    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    virtual ~Decoder() = default;

    // --- The four slots every decoder fills. ---

    // With the seek mark set: clears it, empties the decoded buffer and moves the codec to the
    // frame at `position` / frame bytes. kFailed when the codec could not move there. Without the
    // mark: nothing, kOk.
    virtual int Seek(std::uint64_t position) = 0;

    // Delivers up to `length` bytes of PCM into `buffer`; `got` receives the count. kOk, with
    // got 0 at the end of the stream; kFailed when the decoder has no open codec state.
    virtual int Read(std::uint8_t* buffer, std::uint32_t length, std::uint32_t& got) = 0;

    // The stream's PCM length in bytes (normally total frames x frame bytes); 0 when the
    // stream could not be opened, which makes the factory give up on it.
    virtual std::uint64_t GetLength() { return totalFrames_ * frameBytes_; }

    virtual std::uint32_t GetFrameBytes() { return frameBytes_; }

    // --- Shared operations. ---

    // Read, shortened so that the byte position never passes GetLength; adds what was delivered
    // to the byte position. got = 0 and kOk at once for a zero length or at the end; kFailed
    // when Read failed.
    int ReadClamped(std::uint8_t* buffer, std::uint32_t length, std::uint32_t& got);

    // kFailed for a position beyond GetLength; else stores it as the byte position and gives
    // Seek's result.
    int SeekChecked(std::uint64_t position);

    void MarkSeek() { seekPending_ = true; }
    bool IsSeekPending() const { return seekPending_; }

    // Fills the format as integer PCM; a block align of 0 becomes bits x channels / 8.
    void SetFormat(std::uint16_t blockAlign, std::uint16_t bits, std::uint16_t channels, std::uint32_t rate);

    const WaveFormat& GetFormat() const { return format_; }
    std::uint64_t GetTotalFrames() const { return totalFrames_; }
    std::uint64_t GetBytePosition() const { return bytePosition_; }

protected:
    // For a decoder's Seek: true (and the mark cleared) when the seek is to act.
    bool TakeSeekMark() {
        const bool pending = seekPending_;
        seekPending_ = false;
        return pending;
    }

    std::uint32_t frameBytes_ = 1;
    std::uint64_t totalFrames_ = 0;
    WaveFormat format_{};

private:
    bool seekPending_ = false;
    std::uint64_t bytePosition_ = 0;
};
