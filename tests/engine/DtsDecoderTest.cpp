#include <gtest/gtest.h>

#include <string>

#include "engine/decoders/DecoderFactory.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StreamOverBytes.h"

// A DTS frame whose header sets the dynamic range flag carries a dynamic range coefficient in every
// subframe header. libdca reads the coefficient and applies nothing of it: such a frame decodes to
// the samples of the same frame without one. (libdca's dynamic range switch clears the very flag
// its subframe parser goes by, so a decoder that turns it off misreads every such frame.)

namespace {

// One frame of 44.1 kHz stereo at 256 kbit/s, 372 bytes, without the coefficient.
const std::string kFrame = HexBytes(
    "7ffe8001fc3c1730a10001380003ef7fe006d20b4b5fffffff80000200000000000000001eb9992102e7fffdeb9992102e7f"
    "ffc00000000000000029cda13274e99427ce9f366ce9f3a6cf9f3a84d9b3a6cca1365cb951e9cda13274e99427ce9f366ce9"
    "f3a6cf9f3a84d9b3a6cca1365cb951d4f1bc4977f844e5f97c72e0b7ac63645bdb6c198c6ae7791234d389d339c842cdd18f"
    "3c465833c89e1227827104f3d5630c6d0c33f6c5bea2994f62d9792d2b4a78de24bbfc2272fcbe39705bd631b22dedb60cc6"
    "3573bc891a69c4e99ce42166e8c79e232c19e44f0913c1388279eab186368619fb62df514ca7b16cbc9695a9770d2daf9008"
    "3d05c34bd7d2bf21f6208052d83966b9b56cf013ebc7b5f7cbcddaa89d34d656ae2e08133d4d06c2afa67c62679ce57ab240"
    "951d0ed1f973a9770d2daf90083d05c34bd7d2bf21f6208052d83966b9b56cf013ebc7b5f7cbcddaa89d34d656ae2e08133d"
    "4d06c2afa67c62679ce57ab240951d0ed1f973affff0");

bool Bit(const std::string& bytes, std::size_t i) {
    return (static_cast<unsigned char>(bytes[i / 8]) >> (7 - i % 8)) & 1;
}

void SetBit(std::string& bytes, std::size_t i, bool on) {
    const auto mask = static_cast<unsigned char>(0x80 >> (i % 8));
    bytes[i / 8] = static_cast<char>(on ? (bytes[i / 8] | mask) : (bytes[i / 8] & ~mask));
}

// kFrame with the flag set (bit 76 of the header) and `coefficient` in its one subframe header,
// where the side information ends (bit 922); the frame size (bits 46 to 59, bytes minus one) grows
// by the byte.
std::string WithCoefficient(unsigned coefficient) {
    constexpr std::size_t kAt = 922;
    const std::size_t bits = kFrame.size() * 8;
    std::string out(kFrame.size() + 1, '\0');
    for (std::size_t i = 0; i < kAt; ++i) SetBit(out, i, Bit(kFrame, i));
    for (std::size_t k = 0; k < 8; ++k) SetBit(out, kAt + k, (coefficient >> (7 - k)) & 1);
    for (std::size_t i = kAt; i < bits; ++i) SetBit(out, i + 8, Bit(kFrame, i));
    SetBit(out, 76, true);
    unsigned size = 0;
    for (std::size_t i = 46; i < 60; ++i) size = size * 2 + (Bit(out, i) ? 1 : 0);
    ++size;
    for (std::size_t i = 46; i < 60; ++i) SetBit(out, i, (size >> (59 - i)) & 1);
    return out;
}

std::string Decode(const std::string& bytes) {
    auto stream = StreamOverBytes(bytes);
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    return CreateDecoder(stream.get(), slot, CodecType::Dts) ? DecodeAll(*slot.decoder) : std::string();
}

}  // namespace

TEST(DtsDecoder, ADynamicRangeCoefficientLeavesTheSamplesAsTheyAre) {
    const std::string plain = Decode(kFrame);
    ASSERT_EQ(plain.size(), 512u * 4);  // two blocks
    for (const unsigned coefficient : {0x00u, 0x5Au, 0xFFu}) {
        EXPECT_TRUE(Decode(WithCoefficient(coefficient)) == plain) << "coefficient " << coefficient;
    }
}
