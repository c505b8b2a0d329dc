/*
 * Builds the table of junk files as every combination of format, head and filler: 12 formats, 3
 * heads and 2 fillers make 72 cases. A case holds just its description, and its large stream is
 * made on request.
 */
#include "tests/support/SyncSearchCases.h"

#include "core/text/TextConvert.h"

std::vector<SyncSearchCase> SyncSearchCases() {
    // Magics that contain a zero byte are given with an explicit length, because a plain literal
    // would be cut off at that byte.
    const struct {
        const char* extension;
        std::string magic;
    } formats[] = {
        {"flac", "fLaC"},
        {"ogg", "OggS"},
        {"mp3", std::string("\xFF\xFB\x90\x00", 4)},
        {"mp2", std::string("\xFF\xFD\x90\x00", 4)},
        {"wv", "wvpk"},
        {"mpc", "MPCK"},
        {"mpc", "MP+\x17"},
        {"dts", std::string("\x7F\xFE\x80\x01", 4)},
        {"ape", "MAC "},
        {"tta", "TTA1"},
        {"m4a", std::string("\0\0\0\x20" "ftyp", 8)},
        {"wav", "RIFF"},
    };
    // A ten-byte tag header whose last byte, 0x10, states a body of 16 bytes, matching the 16
    // filler letters; the junk starts at offset 26.
    const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + std::string(16, 'T');
    std::vector<SyncSearchCase> cases;
    for (const auto& format : formats) {
        const struct {
            const char* what;
            std::string head;
        } heads[] = {{"no head", ""}, {"its magic", format.magic}, {"an ID3v2 tag", id3}};
        for (const auto& head : heads) {
            for (bool random : {false, true}) {
                SyncSearchCase c;
                c.name = std::string(random ? "random bytes" : "zeros") + " behind " + head.what + " ." + format.extension;
                c.path = u"/music/large." + Utf8ToWide(format.extension);
                c.head = head.head;
                c.random = random;
                // Compares addresses, not text, so the loop must take head by reference; a copy
                // would never match.
                c.headIsMagic = &head == &heads[1];
                cases.push_back(std::move(c));
            }
        }
    }
    return cases;
}

std::unique_ptr<LargeSyntheticStream> SyncSearchCase::MakeStream() const {
    return std::make_unique<LargeSyntheticStream>(
        head, random ? LargeSyntheticStream::Filler::Random : LargeSyntheticStream::Filler::Zeros, kSyncSearchStreamBytes);
}
