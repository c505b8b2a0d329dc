/*
 * Serves reads of any length from one fixed buffer, which the derived decoder's Refill overwrites
 * from its start each time it runs dry.
 */
#include "engine/decoders/BufferedDecoder.h"

#include <cstring>
#include <new>

#include "platform/Clock.h"

BufferedDecoder::BufferedDecoder(std::uint32_t capacity)
    : buffer_(new (std::nothrow) std::uint8_t[capacity]), capacity_(buffer_ ? capacity : 0) {}

int BufferedDecoder::Read(std::uint8_t* buffer, std::uint32_t length, std::uint32_t& got) {
    got = 0;
    if (!HasCodecState()) return kFailed;
    if (length == 0) return kOk;
    // With 100 bytes buffered and 250 asked for, the 100 go out first and 150 stay owed to the
    // next refill.
    while (length > buffered_) {
        if (buffered_ > 0) {
            std::memcpy(buffer + got, buffer_.get() + readOffset_, buffered_);
            got += buffered_;
            length -= buffered_;
        }
        buffered_ = 0;
        readOffset_ = 0;
        const std::uint32_t produced = capacity_ > 0 ? Refill(buffer_.get(), capacity_) : 0;
        if (produced == 0) break;
        buffered_ = produced > capacity_ ? capacity_ : produced;
        if (refillPause_) platform::SleepMs(1);
    }
    // After an empty refill nothing is buffered, so this is skipped and the short count goes back
    // with kOk.
    if (length > 0 && buffered_ >= length) {
        std::memcpy(buffer + got, buffer_.get() + readOffset_, length);
        got += length;
        readOffset_ += length;
        buffered_ -= length;
    }
    return kOk;
}
