#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/TextConvert.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/input/MediaInput.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ThirdPartyFiles() {
    std::vector<fs::path> files;
    const fs::path root = fs::path(FixturePath("third-party"));
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find("COPYING") == std::string::npos && name != "README.md") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What the factory made of a file: no decoder, or the PCM it decoded (bounded).
struct Outcome {
    bool opened = false;
    bool decoded = false;
    CodecType type = CodecType::None;
    std::uint64_t length = 0;
    std::size_t pcmBytes = 0;
};

Outcome OpenAndDecode(const std::u16string& path, const std::u16string& package) {
    Outcome out;
    MediaInput input;
    out.opened = input.Open(path, package);
    if (!out.opened) return out;
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    out.decoded = CreateDecoder(&input, slot, CodecTypeFromExtension(path));
    out.type = info.codecType;
    if (out.decoded) {
        out.length = slot.decoder->GetLength();
        out.pcmBytes = DecodeAll(*slot.decoder, 65536, 64u << 20).size();
    }
    return out;
}

// Every sample file, damaged ones included, is refused or decoded by what exists, without a
// crash, a hang or a huge allocation; the same inside a ZIP archive.
TEST(ThirdPartyFiles, AreRefusedOrDecoded) {
    const std::vector<fs::path> files = ThirdPartyFiles();
    ASSERT_GT(files.size(), 50u) << "the shared sample files are missing: " << FixturePath("third-party");
    TempDir dir;
    for (const fs::path& file : files) {
        const std::u16string path = Utf8ToWide(file.string());
        const Outcome plain = OpenAndDecode(path, u"");
        EXPECT_TRUE(plain.opened) << file;
        if (plain.decoded) {
            EXPECT_GT(plain.length, 0u) << file;
            EXPECT_LE(plain.pcmBytes, plain.length) << file;
        }
        const std::string zip = dir.Write("one.zip", MakeZip({{file.filename().string(), ReadWholeFile(file.string())}}));
        const Outcome member = OpenAndDecode(Utf8ToWide(file.filename().string()), Utf8ToWide(zip));
        EXPECT_TRUE(member.opened) << file;
        EXPECT_EQ(member.decoded, plain.decoded) << file;
        EXPECT_EQ(member.pcmBytes, plain.pcmBytes) << file;
    }
}

// The WAV files among them, one by one.
TEST(ThirdPartyFiles, WavFilesAsExpected) {
    const fs::path root = fs::path(FixturePath("third-party"));
    const struct {
        const char* file;
        bool decoded;
    } cases[] = {
        {"taglib/pcm_with_fact_chunk.wav", true},
        {"mutagen/silence-2s-PCM-44100-16-ID3v23.wav", true},
        {"taglib/alaw.wav", false},      // compressed: the system source takes it
        {"taglib/float64.wav", false},   // float: likewise
        {"taglib/infloop.wav", true},    // plain 8-bit PCM (it hung a tag reader, not a decoder)
        {"taglib/segfault.wav", false},
        {"taglib/zero-size-chunk.wav", false},
        {"taglib/invalid-chunk.wav", false},
        {"taglib/uint8we.wav", false},   // WAVE_FORMAT_EXTENSIBLE
    };
    for (const auto& c : cases) {
        const Outcome o = OpenAndDecode(Utf8ToWide((root / c.file).string()), u"");
        EXPECT_EQ(o.decoded, c.decoded) << c.file;
        if (c.decoded) EXPECT_EQ(o.pcmBytes, o.length) << c.file;
    }
}

}  // namespace
