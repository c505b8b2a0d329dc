#include "tests/support/RarWriter.h"

#include <zlib.h>

namespace {

constexpr std::uint8_t kMarkHead = 0x72;
constexpr std::uint8_t kMainHead = 0x73;
constexpr std::uint8_t kFileHead = 0x74;
constexpr std::uint8_t kEndArchive = 0x7B;

constexpr std::uint16_t kFileFlagPassword = 0x0004;
constexpr std::uint16_t kFileFlagLarge = 0x0100;       // high halves of the sizes follow
constexpr std::uint16_t kFileFlagUnicode = 0x0200;     // a Unicode form follows the name
constexpr std::uint16_t kFlagLongBlock = 0x8000;       // a data size follows the header

constexpr std::uint8_t kVersion29 = 29;
constexpr std::uint8_t kMethodStore = 0x30;
constexpr std::uint32_t kAttrArchive = 0x20;  // DOS and Windows: the archive bit
constexpr std::uint32_t kModeFile = 0100644;  // Unix, macOS, BeOS: a regular file's mode
constexpr std::uint32_t kDosTime = (45u << 25) | (1u << 21) | (1u << 16);  // 2025-01-01 00:00

void Put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

std::uint32_t Crc32(const std::string& bytes) {
    return static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A block: HEAD_CRC (low 16 bits of the CRC-32 of everything behind it), then `body`, which
// starts with HEAD_TYPE, HEAD_FLAGS and HEAD_SIZE (patched in here).
std::string Block(std::string body, bool badCrc = false) {
    body[3] = static_cast<char>((body.size() + 2) & 0xFF);
    body[4] = static_cast<char>(((body.size() + 2) >> 8) & 0xFF);
    std::uint16_t crc = static_cast<std::uint16_t>(Crc32(body) & 0xFFFF);
    if (badCrc) crc ^= 0x5A5A;
    std::string out;
    Put16(out, crc);
    return out + body;
}

std::string HeadStart(std::uint8_t type, std::uint16_t flags) {
    std::string body;
    body.push_back(static_cast<char>(type));
    Put16(body, flags);
    Put16(body, 0);  // HEAD_SIZE, set by Block
    return body;
}

}  // namespace

std::string MakeRar4(const std::vector<RarMemberSpec>& members) {
    std::string out("Rar!\x1a\x07\x00", 7);  // the marker block (type 0x72)
    static_assert(kMarkHead == 0x72);

    std::string main = HeadStart(kMainHead, 0);
    Put16(main, 0);  // RESERVED1
    Put32(main, 0);  // RESERVED2
    out += Block(main);

    for (const RarMemberSpec& m : members) {
        const std::uint64_t packed = m.data.size();
        const std::uint64_t unpacked = m.statedSize ? *m.statedSize : packed;
        const bool large = packed > UINT32_MAX || unpacked > UINT32_MAX;
        std::uint16_t flags = kFlagLongBlock;
        if (m.encrypted) flags |= kFileFlagPassword;
        if (large) flags |= kFileFlagLarge;
        std::string name = m.name;
        if (!m.unicodeName.empty()) {
            // The stored name, a zero, then the Unicode form in RAR's packed encoding: here only its
            // plainest kind, each unit whole (two bits 2 per unit in each flag byte, then the unit's
            // low and high byte), after the high byte that the other kinds would use.
            flags |= kFileFlagUnicode;
            name.push_back('\0');
            name.push_back('\0');
            for (std::size_t i = 0; i < m.unicodeName.size(); i += 4) {
                name.push_back(static_cast<char>(0xAA));
                for (std::size_t k = i; k < i + 4 && k < m.unicodeName.size(); ++k) {
                    name.push_back(static_cast<char>(m.unicodeName[k] & 0xFF));
                    name.push_back(static_cast<char>(m.unicodeName[k] >> 8));
                }
            }
        }
        std::string head = HeadStart(kFileHead, flags);
        Put32(head, static_cast<std::uint32_t>(packed));    // PACK_SIZE
        Put32(head, static_cast<std::uint32_t>(unpacked));  // UNP_SIZE
        head.push_back(static_cast<char>(m.host));
        std::uint32_t crc = Crc32(m.data);
        if (m.badDataCrc) crc ^= 0xA5A5A5A5u;
        Put32(head, crc);  // FILE_CRC
        Put32(head, kDosTime);
        head.push_back(static_cast<char>(kVersion29));
        head.push_back(static_cast<char>(kMethodStore));
        Put16(head, static_cast<std::uint32_t>(name.size()));
        Put32(head, m.host >= 3 && m.host <= 5 ? kModeFile : kAttrArchive);
        if (large) {
            Put32(head, static_cast<std::uint32_t>(packed >> 32));    // HIGH_PACK_SIZE
            Put32(head, static_cast<std::uint32_t>(unpacked >> 32));  // HIGH_UNP_SIZE
        }
        head += name;
        out += Block(head, m.badHeaderCrc);
        out += m.data;
    }

    out += Block(HeadStart(kEndArchive, 0x4000));
    return out;
}
