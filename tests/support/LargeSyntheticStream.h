#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "tests/support/SplicedStream.h"

// A large stream that takes no memory or disk: the given first bytes, then zeros or pseudo-random
// bytes (the same for a position on every read) up to its size. It counts the bytes handed out,
// so that a test sees how far a reader went into a file that holds nothing it can use.
class LargeSyntheticStream final : public SplicedStream {
public:
    enum class Filler { Zeros, Random };

    LargeSyntheticStream(std::string head, Filler filler, std::int64_t size) {
        const auto fill = size - static_cast<std::int64_t>(head.size());
        Bytes(std::move(head));
        filler == Filler::Zeros ? Zeros(fill) : Random(fill);
    }
};
