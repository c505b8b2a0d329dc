#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/LargeSyntheticStream.h"

// Large files that hold nothing a reader can use, for the readers and decoders whose libraries
// search for a sync word: for each extension, its data as zeros or pseudo-random bytes behind no
// head, the format's own first bytes, or a small ID3v2 tag. Each must be refused after a bounded
// read, not searched to its end.

// The size of each stream: far beyond what a bounded look reads.
inline constexpr std::int64_t kSyncSearchStreamBytes = std::int64_t{64} << 20;
// The most a look may read of one.
inline constexpr std::int64_t kSyncSearchReadCap = std::int64_t{4} << 20;

struct SyncSearchCase {
    std::string name;  // "zeros behind its magic .flac", for the messages
    std::u16string path;
    std::string head;
    bool random = false;
    // Behind the format's own first bytes a decoder may take the junk for audio (a Musepack SV7
    // header holds no check); elsewhere there is nothing to take.
    bool headIsMagic = false;

    // The case's stream, of kSyncSearchStreamBytes.
    std::unique_ptr<LargeSyntheticStream> MakeStream() const;
};

std::vector<SyncSearchCase> SyncSearchCases();
