#include <gtest/gtest.h>

#include <thread>

#include "core/io/MemoryFileRegistry.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "engine/input/LocalStream.h"
#include "tests/support/ExtractionGate.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

namespace {

std::string Pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
    return data;
}

enum class Kind { ZipDeflated, ZipStored, Rar };

std::string MakeArchive(Kind kind, const std::string& name, const std::string& data) {
    if (kind == Kind::Rar) return MakeRar4({{"other.txt", "x"}, {name, data}});
    return MakeZip({{"other.txt", "x", true}, {name, data, kind == Kind::ZipDeflated}});
}

class ArchiveMember : public ::testing::TestWithParam<Kind> {
protected:
    std::u16string Archive(const std::string& name, const std::string& data) {
        return Utf8ToWide(dir_.Write("a.pkg", MakeArchive(GetParam(), name, data)));
    }
    TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveMember, ::testing::Values(Kind::ZipDeflated, Kind::ZipStored, Kind::Rar),
                         [](const auto& info) {
                             return info.param == Kind::Rar ? "Rar" : info.param == Kind::ZipStored ? "ZipStored" : "ZipDeflated";
                         });

TEST(LocalStream, OpensPlainAndMemoryFiles) {
    TempDir dir;
    const std::string data = Pattern(5000);
    LocalStream s;
    ASSERT_TRUE(s.Open(Utf8ToWide(dir.Write("a.wav", data)), u""));
    EXPECT_EQ(s.GetSize(), 5000);
    EXPECT_EQ(s.BytesAvailable(), 5000);
    EXPECT_FALSE(s.IsLoading());
    std::string got(5000, '\0');
    EXPECT_EQ(s.ReadFully(got.data(), 5000), 5000);
    EXPECT_EQ(got, data);

    // A registered memory file is read even with a package.
    ASSERT_TRUE(RegisterMemoryFile(u"mem:cue", data.data(), 100));
    ASSERT_TRUE(s.Open(u"mem:cue", u"/no/such.zip"));
    EXPECT_EQ(s.GetSize(), 100);
    UnregisterMemoryFile(u"mem:cue");
    s.Close();

    EXPECT_FALSE(s.Open(Utf8ToWide(dir.File("missing.wav")), u""));
    EXPECT_FALSE(s.OpenError().empty());
}

// The reader reads the member while the extraction still runs; waits end as chunks arrive.
TEST_P(ArchiveMember, ReadsWhileTheMemberIsExtracted) {
    ExtractionGate gate;
    const std::string data = Pattern(300000);
    LocalStream s;
    ASSERT_TRUE(s.Open(u"Music\\Song.WAV", Archive("music/song.wav", data))) << s.OpenError();
    EXPECT_EQ(s.GetSize(), 300000);
    EXPECT_EQ(s.BytesAvailable(), LocalStream::kExtractionChunk);  // the first chunk comes with the open
    EXPECT_TRUE(s.IsLoading());

    // 8,192 bytes at 60,000 need the second chunk.
    std::string got(8192, '\0');
    std::int64_t read = -1, availableAfter = 0;
    std::thread reader([&] {
        s.Seek(60000, InputStream::kSeekFromStart);
        read = s.Read(got.data(), 8192);
        availableAfter = s.BytesAvailable();
    });
    gate.Allow(1);
    reader.join();
    EXPECT_EQ(read, 8192);
    EXPECT_GE(availableAfter, 68192);
    EXPECT_EQ(got, data.substr(60000, 8192));

    // The rest, chunk by chunk, while a reader reads all of it.
    std::string all(data.size(), '\0');
    std::int64_t total = 0;
    std::thread whole([&] {
        s.Seek(0, InputStream::kSeekFromStart);
        total = s.ReadFully(all.data(), static_cast<std::int64_t>(all.size()));
    });
    while (s.IsLoading()) {
        const std::int64_t before = s.BytesAvailable();
        gate.Allow(1);
        ASSERT_TRUE(WaitUntil([&] { return s.BytesAvailable() > before || !s.IsLoading(); }));
    }
    whole.join();
    EXPECT_EQ(total, 300000);
    EXPECT_EQ(all, data);
    EXPECT_EQ(s.BytesAvailable(), 300000);
}

TEST_P(ArchiveMember, EmptyMemberReadsNothing) {
    LocalStream s;
    ASSERT_TRUE(s.Open(u"empty.wav", Archive("empty.wav", ""))) << s.OpenError();
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_FALSE(s.IsLoading());
    char byte;
    EXPECT_EQ(s.Read(&byte, 1), 0);
    EXPECT_TRUE(s.Seek(0, InputStream::kSeekFromStart));
    EXPECT_FALSE(s.Seek(1, InputStream::kSeekFromStart));
}

TEST_P(ArchiveMember, AbortReleasesAWaitingRead) {
    ExtractionGate gate;
    LocalStream s;
    ASSERT_TRUE(s.Open(u"a.wav", Archive("a.wav", Pattern(400000))));
    std::int64_t read = -1;
    std::thread reader([&] {
        std::string buffer(1000, '\0');
        s.Seek(390000, InputStream::kSeekFromStart);
        read = s.Read(buffer.data(), 1000);
    });
    s.Abort();
    reader.join();  // the gate stays shut: only the abort can end this read
    EXPECT_EQ(read, 0);
    EXPECT_TRUE(s.IsAborted());
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_FALSE(s.Seek(0, InputStream::kSeekFromStart));
    s.Close();
    EXPECT_EQ(gate.Passed(), 0);
}

TEST_P(ArchiveMember, OpeningAgainStopsTheRunningExtraction) {
    ExtractionGate gate;
    LocalStream s;
    ASSERT_TRUE(s.Open(u"a.wav", Archive("a.wav", Pattern(400000))));
    EXPECT_TRUE(s.IsLoading());
    const std::string small = Pattern(3000);
    ASSERT_TRUE(s.Open(u"b.wav", Utf8ToWide(dir_.Write("b.pkg", MakeArchive(GetParam(), "b.wav", small)))));
    EXPECT_EQ(gate.Passed(), 0);  // the first member's thread ended without another chunk
    std::string got(3000, '\0');
    EXPECT_EQ(s.ReadFully(got.data(), 3000), 3000);
    EXPECT_EQ(got, small);
}

// Two streams on one member (the track that plays and the duration refresh of its entry) read
// one extraction of it, held once; it goes on while one of them still reads, and ends with the
// last.
TEST_P(ArchiveMember, StreamsOnOneMemberShareItsExtraction) {
    ExtractionGate gate;
    const std::string data = Pattern(400000);
    const std::u16string archive = Archive("a.wav", data);
    LocalStream first, second;
    ASSERT_TRUE(first.Open(u"a.wav", archive)) << first.OpenError();
    ASSERT_TRUE(second.Open(u"a.wav", archive)) << second.OpenError();
    EXPECT_EQ(MemberExtraction::HeldForTesting(), 1);
    EXPECT_EQ(second.BytesAvailable(), LocalStream::kExtractionChunk);  // no second first chunk
    first.Abort();
    first.Close();
    gate.Open();
    std::string got(data.size(), '\0');
    EXPECT_EQ(second.ReadFully(got.data(), static_cast<std::int64_t>(got.size())), 400000);
    EXPECT_EQ(got, data);
    second.Close();
    EXPECT_EQ(MemberExtraction::HeldForTesting(), 0);
}

// The program's stop ends an extraction at once, and a read that waits for it; an extraction
// stopped short is not handed to the next stream, which extracts the member anew.
TEST_P(ArchiveMember, TheProgramsStopEndsTheExtraction) {
    ExtractionGate gate;  // shut: only the stop can end the read below
    const std::string data = Pattern(400000);
    const std::u16string archive = Archive("a.wav", data);
    LocalStream s;
    ASSERT_TRUE(s.Open(u"a.wav", archive));
    std::int64_t read = -1;
    std::thread reader([&] {
        std::string buffer(1000, '\0');
        s.Seek(390000, InputStream::kSeekFromStart);
        read = s.Read(buffer.data(), 1000);
    });
    ASSERT_TRUE(WaitUntil([&] { return s.WaitingFor() > 0; }));
    AbortMediaReads(true);
    reader.join();
    EXPECT_EQ(read, 0);
    EXPECT_FALSE(s.IsLoading());
    AbortMediaReads(false);
    EXPECT_EQ(gate.Passed(), 0);

    gate.Open();
    LocalStream again;
    ASSERT_TRUE(again.Open(u"a.wav", archive));
    std::string got(data.size(), '\0');
    EXPECT_EQ(again.ReadFully(got.data(), static_cast<std::int64_t>(got.size())), 400000);
    EXPECT_EQ(got, data);
}

// A member whose check sum fails at its end: what was extracted before the damage was read, and
// the stream ends there instead of handing out the damaged rest or zeros.
TEST(LocalStream, DamageFoundLateEndsTheStream) {
    TempDir dir;
    const std::string data = Pattern(200000);
    std::string zip = MakeZip({{"a.wav", data, false}});
    ASSERT_TRUE(EditZipMember(zip, 0, {.crc = 1}));
    // (libarchive does not check the CRC of stored RAR members, so a RAR case cannot be made.)
    for (const std::string& bytes : {zip}) {
        LocalStream s;
        ASSERT_TRUE(s.Open(u"a.wav", Utf8ToWide(dir.Write("d.pkg", bytes))));
        std::string got(data.size(), '\0');
        const std::int64_t total = s.ReadFully(got.data(), static_cast<std::int64_t>(got.size()));
        EXPECT_EQ(total, 3 * LocalStream::kExtractionChunk);  // the damage showed in the last chunk
        EXPECT_EQ(got.substr(0, static_cast<std::size_t>(total)), data.substr(0, static_cast<std::size_t>(total)));
    }
}

// Members that cannot play fail the open at once, before their stated size is allocated.
TEST(LocalStream, RefusesMembersThatCannotPlay) {
    TempDir dir;
    const std::string data = Pattern(3000);
    const auto zipWith = [&](bool deflate, const ZipMemberEdit& edit) {
        std::string zip = MakeZip({{"a.wav", data, deflate}});
        EditZipMember(zip, 0, edit);
        return zip;
    };
    std::string badDeflate = MakeZip({{"a.wav", data, true}});
    badDeflate[ZipMemberDataOffset(badDeflate, 0)] = '\xFF';
    const struct {
        const char* what;
        std::string archive;
    } cases[] = {
        {"ZIP member claiming 4 GiB", zipWith(true, {.uncompressedSize = 0xFFFFFFF0u})},
        {"ZIP stored member claiming more than it stores", zipWith(false, {.uncompressedSize = 512u << 20})},
        {"ZIP member packed larger than its archive", zipWith(false, {.compressedSize = 1u << 30, .uncompressedSize = 1u << 30})},
        {"ZIP member with a password", zipWith(true, {.orFlags = 0x0001})},
        {"ZIP member with damaged data", badDeflate},
        {"ZIP member with a wrong CRC", zipWith(true, {.crc = 0x01020304})},
        {"RAR member claiming 4 GiB", MakeRar4({{"a.wav", data, false, std::uint64_t{4} << 30}})},
        {"RAR member claiming 5 GiB", MakeRar4({{"a.wav", data, false, std::uint64_t{5} << 30}})},
        {"RAR member with a password", MakeRar4({{"a.wav", data, true}})},
        {"RAR header with a wrong CRC", MakeRar4({{"a.wav", data, false, {}, false, true}})},
        {"no such member", MakeZip({{"b.wav", data}})},
        {"no such RAR member", MakeRar4({{"b.wav", data}})},
        {"neither ZIP nor RAR", "this is no archive at all"},
        {"empty package", ""},
    };
    for (const auto& c : cases) {
        LocalStream s;
        EXPECT_FALSE(s.Open(u"a.wav", Utf8ToWide(dir.Write("bad.pkg", c.archive)))) << c.what;
        EXPECT_FALSE(s.OpenError().empty()) << c.what;
        EXPECT_EQ(s.GetSize(), 0) << c.what;
    }
    LocalStream s;
    EXPECT_FALSE(s.Open(u"a.wav", Utf8ToWide(dir.File("missing.zip"))));
}

// A name looked for on the chance that it is there fails without a word when the archive has no
// such member; every other failure, and a missing member asked for by Open, is still logged.
TEST(LocalStream, AMemberLookedForIfPresentIsMissingQuietly) {
    TempDir dir;
    const std::string data = Pattern(3000);
    std::string badCrc = MakeZip({{"a.wav", data, true}});
    EditZipMember(badCrc, 0, {.crc = 0x01020304});
    const std::u16string zip = Utf8ToWide(dir.Write("a.zip", MakeZip({{"b.wav", data}})));
    const std::u16string rar = Utf8ToWide(dir.Write("a.rar", MakeRar4({{"b.wav", data}})));
    const std::u16string damaged = Utf8ToWide(dir.Write("bad.zip", badCrc));
    for (const std::u16string& archive : {zip, rar}) {
        LocalStream s;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(s.OpenIfPresent(u"a.wav", archive));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(s.OpenError().empty());
        ASSERT_TRUE(s.OpenIfPresent(u"B.WAV", archive));
        EXPECT_EQ(s.GetSize(), 3000);

        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(s.Open(u"a.wav", archive));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot open a.wav in "), std::string::npos);
    }
    LocalStream s;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(s.OpenIfPresent(u"a.wav", damaged));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot open a.wav in "), std::string::npos);
}

}  // namespace
