#pragma once

#include <cstdint>
#include <vector>

#include "engine/decoders/mp4/Mp4Track.h"

// Reads the box structure of an MP4 (ISO base media) file far enough to decode its audio: the
// tracks with their sample descriptions, AAC decoder configurations and sample tables, the
// samples of movie fragments (moof: a fragmented file's samples, whose track then lasts as long
// as they do), and single samples by index. Reads through two callbacks, so it works on any
// stream. Sizes and counts from the file never drive an allocation beyond what the box that
// holds them can hold, fragments are bounded in samples and runs, and nesting is bounded, so a
// damaged file gives fewer tracks or samples, never a crash or a huge allocation. One thread at
// a time.
class Mp4Reader {
public:
    struct Callbacks {
        // Reads up to `count` bytes at the reader's position; the number read (0 at the end).
        std::int64_t (*read)(void* user, void* buffer, std::int64_t count) = nullptr;
        // Moves to an absolute position; false when that fails.
        bool (*seek)(void* user, std::int64_t position) = nullptr;
        void* user = nullptr;
    };

    static constexpr std::size_t kMaxTracks = 1024;
    // Samples of movie fragments one track may have (a day of 48 kHz AAC is about 4 million),
    // which bounds what their sizes take to 32 MiB.
    static constexpr std::uint64_t kMaxFragmentSamples = std::uint64_t{1} << 23;
    // Their sample runs (one or more per trun box; real files have one per fragment).
    static constexpr std::size_t kMaxFragmentRuns = std::size_t{1} << 20;
    static constexpr std::uint32_t kMaxSampleBytes = 16u << 20;

    // Parses the file from the callbacks' current position (0). Never fails as such: a file
    // without tracks has 0 tracks.
    void Open(const Callbacks& callbacks);

    std::size_t TrackCount() const { return tracks_.size(); }
    // The track record; index below TrackCount.
    const Mp4Track& Track(std::size_t index) const { return tracks_[index]; }
    // The decoder configuration bytes; empty for an index beyond the count or none.
    const std::vector<std::uint8_t>& DecoderConfig(std::size_t track) const;
    // The sum of the stts sample counts.
    std::uint64_t NumSamples(std::size_t track) const;
    std::uint32_t FileTimeScale() const { return fileTimeScale_; }
    bool SawMoov() const { return moovSeen_; }

    // The sample that holds `time` (track units) and the time from its start to there; -1
    // beyond the end of the last stts run.
    std::int64_t FindSample(std::size_t track, std::uint64_t time, std::uint64_t& skip) const;

    // Reads the sample into `out`; its size, 0 when there is no such sample, it is larger than
    // kMaxSampleBytes, or the read fails.
    std::uint32_t ReadSample(std::size_t track, std::uint64_t sample, std::vector<std::uint8_t>& out);

    // File offset and size of a sample; false when there is no such sample.
    bool LocateSample(std::size_t track, std::uint64_t sample, std::uint64_t& offset, std::uint32_t& size) const;

private:
    struct Box {
        std::uint32_t type = 0;
        std::uint64_t start = 0;  // offset of the header
        std::uint64_t end = 0;    // offset behind the box (0 size: unknown, the walk ends)
        std::uint64_t payload = 0;
    };

    bool ReadHeader(Box& box, std::uint64_t limit);
    void Walk(std::uint64_t end, int depth);
    void ReadDataBox(const Box& box);
    bool Read(void* buffer, std::uint64_t count);
    bool Skip(std::uint64_t to);
    bool U8(std::uint8_t& v);
    bool U16(std::uint16_t& v);
    bool U32(std::uint32_t& v);
    bool U64(std::uint64_t& v);
    // Entry count of a table whose entries of `entryBytes` bytes must fit before `end`.
    bool TableCount(std::uint64_t end, std::uint64_t entryBytes, std::uint32_t& count);

    void ReadMvhd();
    void ReadMdhd(Mp4Track& t);
    void ReadStsd(Mp4Track& t, const Box& box);
    void ReadMp4a(Mp4Track& t, const Box& entry);
    void ReadEsds(Mp4Track& t, std::uint64_t end);
    void ReadPairs(const Box& box, std::vector<std::uint32_t>& a, std::vector<std::uint32_t>& b);
    void ReadStsz(Mp4Track& t, const Box& box);
    void ReadStsc(Mp4Track& t, const Box& box);
    void ReadChunkOffsets(Mp4Track& t, const Box& box, bool wide);
    void ReadElst(Mp4Track& t, const Box& box);
    void ReadTkhd(Mp4Track& t);
    void ReadTrex();
    void ReadTfhd();
    void ReadTrun(const Box& box);
    Mp4Track* TrackById(std::uint32_t id);
    // After the walk: a fragmented track lasts as long as its samples.
    void FinishFragments();

    // The samples of one piece of a fragment's sample run (Mp4Track::Run).
    static constexpr std::uint32_t kRunPiece = 256;
    // The movie fragment being read: where its moof box starts, and the track fragment (traf)
    // inside it.
    struct Fragment {
        std::uint64_t moofStart = 0;
        bool firstTraf = true;                 // no traf of this moof read yet
        std::uint64_t dataEnd = 0;             // behind the last sample run of the previous traf
        int track = -1;                        // the traf's track (tfhd, its index), or -1
        std::uint64_t base = 0;                // the traf's base data offset
        bool firstRun = true;                  // no trun of this traf read yet
        std::uint64_t runEnd = 0;              // behind the previous run's samples
        std::uint32_t duration = 0, size = 0;  // the traf's defaults
    };
    Fragment fragment_;
    Callbacks calls_;
    std::uint64_t position_ = 0;
    std::uint32_t fileTimeScale_ = 0;
    std::uint64_t fileDuration_ = 0;
    bool moovSeen_ = false;
    std::uint64_t moovOffset_ = 0, moovSize_ = 0;
    std::vector<Mp4Track> tracks_;
    bool inIgnoredTrack_ = false;  // a trak beyond kMaxTracks
};
