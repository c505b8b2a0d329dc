#pragma once

#include <cstdint>
#include <vector>

// What the MP4 reader keeps of one "trak" box: the sample description, the AAC decoder
// configuration and the sample tables, and the sample runs of its movie fragments. Plain data.
struct Mp4Track {
    enum Type : int { kNone = 0, kAudio = 1, kVideo = 2, kSystem = 3 };

    int type = kNone;
    std::uint16_t channels = 0;
    std::uint16_t sampleBits = 0;
    std::uint16_t sampleRate = 0;  // integer part of the sample entry's rate
    std::uint8_t objectType = 0;   // the esds object type indication
    std::uint32_t descriptionCount = 0;

    // stts: runs of samples with the same duration (track time units).
    std::vector<std::uint32_t> sttsCounts, sttsDeltas;
    bool sttsSeen = false;
    // ctts: read for completeness, not used.
    std::vector<std::uint32_t> cttsCounts, cttsOffsets;
    bool cttsSeen = false;
    // stsc: chunk runs, chunks numbered from 1.
    std::vector<std::uint32_t> stscFirstChunks, stscSamplesPerChunk, stscDescriptions;
    // stco or co64.
    std::vector<std::uint64_t> chunkOffsets;
    // stsz: a constant size, or one size per sample.
    std::uint32_t constantSampleSize = 0;
    std::uint32_t sampleCount = 0;
    std::vector<std::uint32_t> sampleSizes;

    std::vector<std::uint8_t> decoderConfig;  // esds decoder-specific info
    std::uint32_t maxBitrate = 0, avgBitrate = 0;

    std::uint32_t timeScale = 0;  // mdhd
    std::uint64_t duration = 0;   // mdhd, track time units

    std::uint32_t trackId = 0;  // tkhd

    // mvex/trex: the defaults of the track's movie fragments.
    std::uint32_t fragmentDuration = 0, fragmentSize = 0;
    // The sample runs of its movie fragments (trun), in order: samples from `firstSample` on lie
    // one after another from `offset`, each `size` bytes long, or (listed) as long as the
    // entries of `runSizes` from `sizeIndex` on say. Their durations are in the stts runs.
    struct Run {
        std::uint64_t firstSample = 0;
        std::uint64_t offset = 0;
        std::uint32_t count = 0;
        std::uint32_t size = 0;
        bool listed = false;
        std::size_t sizeIndex = 0;
    };
    std::vector<Run> runs;
    std::vector<std::uint32_t> runSizes;

    // elst: the first edit's media start (track units, -1 without an edit list) and its length
    // (movie time units, 0 when none).
    std::int64_t editMediaTime = -1;
    std::uint64_t editDuration = 0;
};
