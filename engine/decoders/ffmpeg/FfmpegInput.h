#pragma once

#include <cstdint>

#include "engine/decoders/ffmpeg/FfmpegHandles.h"
#include "engine/decoders/ffmpeg/FfmpegModuleApi.h"

// An FFmpeg demuxer that reads the program's stream through a custom I/O context. No protocol is
// ever opened (the whitelist names none), so a playlist-like container cannot reach the network
// or another file. The source is copied; its stream is not owned. One thread: the decoder's.
//
// What is bounded is reading that makes no progress, not the size of what a file holds. A
// demuxer that walks a damaged file goes through the I/O context's buffer, chunk header by chunk
// header or byte by byte (FFmpeg's WAV and AIFF demuxers on chunks of zeros, a Matroska resync),
// and a parser that searches for a sync word takes in the file a buffer at a time and holds all
// of it; a demuxer that reads a payload its file declares (a cover, an attachment, a table)
// reads it in one go, past the buffer. So:
// - the header's reading and then the stream analysis read at most kHeaderWalkBytes and
//   kAnalysisWalkBytes of buffer fills and then end as if the file ended there: what they learnt
//   by then stands (a WAV file's data chunk before megabytes of zeros, a short stream followed
//   by junk, opens), and a file they learnt nothing of is refused; reads of a declared payload
//   do not count;
// - while decoding, at most kStallBytes are read between two packets the demuxer gives out; the
//   read then ends as at the file's end, so that a parser hands out what it holds and starts
//   afresh, and decoding reads on behind it (AfterRead), past any zeros in large reads.
//   The junk is stepped over at the speed of reading, holding at most about twice kStallBytes.
// Every read, the open's and the decoding's, gives up once the source says it is interrupted.
class FfmpegInput {
public:
    FfmpegInput() = default;
    // The I/O context points at this object: never copied or moved.
    FfmpegInput(const FfmpegInput&) = delete;
    FfmpegInput& operator=(const FfmpegInput&) = delete;

    // Opens the demuxer (request.format, else a probe among request.formatWhitelist) on the
    // stream from its position 0, with only its audio streams taking part in the stream
    // analysis, and reads the stream information. False (and nothing open) when FFmpeg does not
    // take the stream (what it read within the walking budgets), or when it was interrupted.
    bool Open(const ffmpegmodule::ByteSource& source, const ffmpegmodule::OpenRequest& request);
    void Close();

    // The open input, or null.
    AVFormatContext* Get() const { return format_.get(); }

    // Decoding: the demuxer gave out a packet (reading made progress), or was moved (a seek).
    void NoteProgress() { sinceProgress_ = 0; }
    void NoteSeek() {
        sinceProgress_ = 0;
        resumedAt_ = -1;
    }
    // Decoding: at most `bytes` more are read from now on, whatever the demuxer gives out, and
    // no read goes on behind a stall (the open's search for the first frame); -1 lifts it.
    void BoundReading(std::int64_t bytes) {
        bound_ = bytes;
        boundRead_ = 0;
    }
    // Decoding, after every read of the demuxer: whether the stall bound ended one of its reads,
    // and if so whether reading goes on behind it (past any zeros; the read's failure is then
    // no end) or has ended (interrupted, or back where it stalled before).
    enum class Stall { kNone, kResumed, kEnd };
    Stall AfterRead();

    // Buffer fills the header may take: far more than a real file's header walks (the chunk
    // tables of a many-hour MP4 or the index of a long AVI are a few MiB), far less than a large
    // damaged file holds.
    static constexpr std::int64_t kHeaderWalkBytes = 16 << 20;
    // Buffer fills of the stream analysis; its packets are bounded by kProbeBytes besides.
    static constexpr std::int64_t kAnalysisWalkBytes = 8 << 20;
    // Read between two packets while decoding: far more than a real file puts between two
    // (an audio packet, a video frame that is passed over), far less than the memory bound.
    static constexpr std::int64_t kStallBytes = 16 << 20;
    static constexpr std::int64_t kProbeBytes = 5000000;
    static constexpr std::int64_t kAnalyzeMicroseconds = 5000000;
    static constexpr int kIoBufferBytes = 65536;

private:
    enum class Phase { kClosed, kHeader, kAnalysis, kDecoding };

    // The opaque of the callbacks below is the FfmpegInput.
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence);
    static int InterruptCallback(void* opaque);
    bool Interrupted() const;
    // Whether the read may go on; sets the flags when it may not. Counts what it lets through
    // once it is read (Count).
    int Admit(int size);
    void Count(int size, std::int64_t got);
    bool PassZeros();

    ffmpegmodule::ByteSource source_;
    Phase phase_ = Phase::kClosed;
    std::int64_t walked_ = 0;         // buffer fills of the header or the analysis
    std::int64_t sinceProgress_ = 0;  // decoding: read since the last packet
    std::int64_t position_ = 0;       // the source's position, as the callbacks moved it
    std::int64_t stalledAt_ = -1;     // where the last stall bound ended a read; -1 none
    std::int64_t resumedAt_ = -1;     // where decoding last read on behind it; -1 none
    std::int64_t bound_ = -1;         // BoundReading's count, -1 none
    std::int64_t boundRead_ = 0;      // read since BoundReading
    bool stalled_ = false;            // the stall bound ended a read since AfterRead
    bool ended_ = false;              // decoding cannot read on behind a stall
    ffmpeg::IoContextPtr io_;   // outlives format_ (declared first, destroyed last)
    ffmpeg::FormatPtr format_;
};
