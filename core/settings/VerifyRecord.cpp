/*
 * Hides three strings in a block of filler and finds them again. The filler itself says where each
 * string starts and supplies its masks, so encoder and decoder need to share only the constants
 * below. Encoding places the strings, appends those too long for a region and sets the check byte
 * last; decoding checks that byte, parses the extension, and then unmasks the regions into a copy
 * that replaces the account at the end.
 */
#include "core/settings/VerifyRecord.h"

#include <array>
#include <cstdint>
#include <optional>

#include "core/text/Crc8.h"
#include "core/text/TextConvert.h"

namespace {

constexpr std::size_t kStringCount = 3;
// Where each string's selector byte lies (in bytes 0 to 255).
constexpr std::array<std::size_t, kStringCount> kSelectors = {17, 101, 203};
// Where each string's region begins; each is 512 bytes, after byte 255 and before the check byte.
constexpr std::array<std::size_t, kStringCount> kRegionBases = {300, 860, 1420};
constexpr std::size_t kRegionSize = 512;
// A byte's mask is the byte this far on. It is longer than a record (1 + 127 bytes), so masks are
// never overwritten by the record itself, and the last mask (offset 255 + 127 + 128) stays inside
// the region.
constexpr std::size_t kMaskDistance = 128;
constexpr std::size_t kLongestInRegion = 127;
constexpr std::uint8_t kInExtension = 255;

static_assert(kRegionBases[0] >= 256 && kRegionBases[2] + kRegionSize <= kVerifyRecordSize - 1);
static_assert(kRegionBases[0] + kRegionSize <= kRegionBases[1] && kRegionBases[1] + kRegionSize <= kRegionBases[2]);
// With the largest offset and the longest string the last mask lies at 255 + 127 + 128 = 510,
// still inside the 512 bytes of the region.
static_assert(kMaskDistance > kLongestInRegion && 255 + kLongestInRegion + kMaskDistance < kRegionSize);

std::uint8_t At(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

// The index of the record's first byte for string k.
std::size_t RecordStart(std::string_view record, std::size_t k) {
    // Two steps: the selector byte names a position, and the byte there is the offset. If byte 17
    // holds 40 and byte 40 holds 9, string 0 starts at 300 + 9 = 309. Both bytes lie below 256,
    // where no string is ever written, so the decoder finds the same offsets as the encoder.
    const std::uint8_t pointer = At(record, kSelectors[k]);
    return kRegionBases[k] + At(record, pointer);
}

// The order fixes each string's region and its index in the extension, and must match the targets
// in DecodeVerifyRecord; changing it would swap the strings of existing files.
std::array<const std::u16string*, kStringCount> StringsOf(const RememberedAccount& account) {
    return {&account.userName, &account.userId, &account.token};
}

void PutLength(std::string& out, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);
}

}  // namespace

std::string EncodeVerifyRecord(const RememberedAccount& account, std::string filler) {
    std::string record = std::move(filler);
    record.resize(kVerifyRecordSize, '\0');
    std::string extension;
    const auto strings = StringsOf(account);
    for (std::size_t k = 0; k < kStringCount; ++k) {
        std::string utf8 = WideToUtf8(*strings[k]);
        if (utf8.size() > kMaxVerifyStringSize) utf8.clear();
        const std::size_t start = RecordStart(record, k);
        const bool inRegion = utf8.size() <= kLongestInRegion;
        const std::uint8_t length = inRegion ? static_cast<std::uint8_t>(utf8.size()) : kInExtension;
        // The length is masked by addition modulo 256, not by XOR as the text is: length 100 with
        // mask 200 is stored as 44, and 44 - 200 wraps back to 100.
        record[start] = static_cast<char>(static_cast<std::uint8_t>(length + At(record, start + kMaskDistance)));
        if (inRegion) {
            for (std::size_t i = 0; i < utf8.size(); ++i) {
                const std::size_t at = start + 1 + i;
                record[at] = static_cast<char>(static_cast<std::uint8_t>(utf8[i]) ^ At(record, at + kMaskDistance));
            }
        } else {
            extension += static_cast<char>(k);
            PutLength(extension, static_cast<std::uint32_t>(utf8.size()));
            extension += utf8;
        }
    }
    // Must come after the last string is placed, since it covers their bytes. The extension is not
    // covered by it.
    record[kVerifyRecordSize - 1] = static_cast<char>(Crc8(record.data(), kVerifyRecordSize - 1));
    return record + extension;
}

bool IsBareVerifyRecord(std::string_view bytes) {
    return bytes.size() == kVerifyRecordSize && At(bytes, kVerifyRecordSize - 1) == Crc8(bytes.data(), kVerifyRecordSize - 1);
}

bool DecodeVerifyRecord(std::string_view record, RememberedAccount& account) {
    if (record.size() < kVerifyRecordSize || record.size() > kMaxVerifyRecordSize) return false;
    if (At(record, kVerifyRecordSize - 1) != Crc8(record.data(), kVerifyRecordSize - 1)) return false;

    // The extension first, so that a malformed one changes nothing.
    std::array<std::optional<std::string_view>, kStringCount> extended;
    for (std::size_t at = kVerifyRecordSize; at < record.size();) {
        // An entry's header is 5 bytes, one for the index and four for the length, so a shorter
        // remainder cannot be an entry.
        if (record.size() - at < 5) return false;
        const std::size_t k = At(record, at);
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(At(record, at + 1 + i)) << (8 * i);
        at += 5;
        // A repeated index is refused as well. The length is compared with what remains after the
        // header, which avoids an addition that could overflow.
        if (k >= kStringCount || extended[k] || length > kMaxVerifyStringSize || length > record.size() - at) {
            return false;
        }
        extended[k] = record.substr(at, length);
        at += length;
    }

    RememberedAccount decoded = account;
    std::array<std::u16string*, kStringCount> targets = {&decoded.userName, &decoded.userId, &decoded.token};
    for (std::size_t k = 0; k < kStringCount; ++k) {
        const std::size_t start = RecordStart(record, k);
        const auto length = static_cast<std::uint8_t>(At(record, start) - At(record, start + kMaskDistance));
        if (length == kInExtension) {
            // The mark 255 without a matching entry leaves the earlier value in place.
            if (extended[k]) *targets[k] = Utf8ToWide(*extended[k]);
            continue;
        }
        // The encoder never stores lengths 128 to 254; they are skipped, as their text would run
        // into its own masks.
        if (length > kLongestInRegion) continue;
        std::string utf8(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t pos = start + 1 + i;
            utf8[i] = static_cast<char>(At(record, pos) ^ At(record, pos + kMaskDistance));
        }
        *targets[k] = Utf8ToWide(utf8);
    }
    account = std::move(decoded);
    return true;
}
