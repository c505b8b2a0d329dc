/*
 * Computes MD5 digests, either piecewise through the class or in one call through Md5Digest.
 * Update may be called any number of times with pieces of any size; it gathers partial blocks in
 * the buffer and passes each full 64 bytes to Transform, which mixes them into the state. Finish
 * pads the message through Update and reads the digest from the state.
 */
#include "core/text/Md5.h"

#include <algorithm>
#include <cstring>

namespace {

// Per-round left rotations and the sine-derived constants of the four rounds.
constexpr std::uint8_t kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr std::uint32_t RotateLeft(std::uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

std::uint32_t LoadLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::Transform(const std::uint8_t* block) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = LoadLe32(block + 4 * i);

    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (unsigned i = 0; i < 64; ++i) {
        std::uint32_t f;
        unsigned g;
        // Each group of 16 steps has its own mixing function and its own order of visiting the
        // words; in the second, i = 16, 17, 18 take words 1, 6, 11.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the previous state, not stored over it, so each digest
    // depends on all earlier blocks.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::Update(const void* data, std::size_t length) {
    if (!data || length == 0) return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Bytes already waiting in the buffer; taken before length_ grows, as it is derived from it.
    std::size_t used = static_cast<std::size_t>(length_ % 64);
    length_ += length;

    if (used > 0) {
        const std::size_t take = std::min(length, 64 - used);
        std::memcpy(buffer_.data() + used, p, take);
        p += take;
        length -= take;
        used += take;
        // The block is still incomplete, so the bytes wait for the next call.
        if (used < 64) return;
        Transform(buffer_.data());
    }
    for (; length >= 64; p += 64, length -= 64) Transform(p);
    if (length > 0) std::memcpy(buffer_.data(), p, length);
}

// Feeds the padding into the state, so the object cannot go on with the same message afterwards.
Md5Hash Md5::Finish() {
    // Taken before the padding goes through Update, which would count it as message bytes.
    const std::uint64_t bits = length_ * 8;
    // A 0x80 byte, zeros up to 56 bytes into a block, then the bit length as 64-bit little-endian.
    std::uint8_t tail[72] = {0x80};
    const std::size_t used = static_cast<std::size_t>(length_ % 64);
    // The length needs the last 8 bytes of a block. With 3 bytes used, pad is 53 and the block
    // ends at 64; with 60 used, pad is 60 and the padding runs on to 128. The longest tail, at 56
    // used, is 64 + 8 = 72 bytes.
    const std::size_t pad = (used < 56) ? 56 - used : 120 - used;
    for (int i = 0; i < 8; ++i) tail[pad + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Update(tail, pad + 8);

    Md5Hash digest;
    for (int i = 0; i < 4; ++i) {
        // Low byte first, whatever the machine's byte order.
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<std::uint8_t>(state_[i] >> (8 * k));
    }
    return digest;
}

Md5Hash Md5Digest(const void* data, std::size_t length) {
    Md5 md5;
    md5.Update(data, length);
    return md5.Finish();
}

std::string Md5Hex(const Md5Hash& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (std::uint8_t b : digest) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}
