#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Large files that hold nothing a reader can use, for the readers and decoders whose libraries
// search for a sync word: for each extension, its data as zeros or pseudo-random bytes behind no
// head, the format's own first bytes, or a small ID3v2 tag. Each must be refused after a bounded
// read, not searched to its end.
struct SyncSearchCase {
    std::string name;  // "zeros behind fLaC.flac", for the messages
    std::u16string path;
    std::string head;
    bool random = false;
    // Behind the format's own first bytes a decoder may take the junk for audio (a Musepack SV7
    // header holds no check); elsewhere there is nothing to take.
    bool headIsMagic = false;
};

std::vector<SyncSearchCase> SyncSearchCases();

// The size of each stream: far beyond what a bounded look reads.
inline constexpr std::int64_t kSyncSearchStreamBytes = std::int64_t{64} << 20;
// The most a look may read of one.
inline constexpr std::int64_t kSyncSearchReadCap = std::int64_t{4} << 20;
