/*
 * Keeps the track's byte position: a clamped read advances it by the bytes delivered, a checked
 * seek replaces it, and GetLength bounds both.
 */
#include "engine/decoders/Decoder.h"

int Decoder::ReadClamped(std::uint8_t* buffer, std::uint32_t length, std::uint32_t& got) {
    got = 0;
    const std::uint64_t total = GetLength();
    const std::uint64_t left = bytePosition_ < total ? total - bytePosition_ : 0;
    // The cast loses nothing, as left is below a 32-bit length here: total 1000 at position 900
    // cuts a request for 400 to 100.
    if (length > left) length = static_cast<std::uint32_t>(left);
    if (length == 0) return kOk;
    std::uint32_t delivered = 0;
    if (Read(buffer, length, delivered) != kOk) return kFailed;
    if (delivered > length) delivered = length;  // a decoder never hands out more than it was asked
    bytePosition_ += delivered;
    got = delivered;
    return kOk;
}

int Decoder::SeekChecked(std::uint64_t position) {
    // A position equal to the length passes; a ReadClamped there gives 0 bytes and kOk.
    if (position > GetLength()) return kFailed;
    bytePosition_ = position;
    return Seek(position);
}

void Decoder::SetFormat(std::uint16_t blockAlign, std::uint16_t bits, std::uint16_t channels, std::uint32_t rate) {
    if (blockAlign == 0) blockAlign = static_cast<std::uint16_t>(bits * channels / 8);
    format_ = WaveFormat{};
    format_.formatTag = WaveFormat::kTagPcm;
    format_.channels = channels;
    format_.samplesPerSec = rate;
    format_.blockAlign = blockAlign;
    // Widened before multiplying, so a large product meets the cap below instead of wrapping.
    const std::uint64_t perSecond = static_cast<std::uint64_t>(rate) * blockAlign;
    format_.avgBytesPerSec = perSecond > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(perSecond);
    format_.bitsPerSample = bits;
}
