/*
 * Checks MediaInput with no stream behind it, then as the source of a decoder for a plain file and
 * for archive members. In the archive test a reader thread builds the decoder and decodes, while
 * the main thread releases the extraction chunk by chunk through the gate. The two meet in the
 * member's LocalStream and two atomic flags. The gate must be opened fully before the join, as the
 * reader goes on to decode the whole member.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/text/TextConvert.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/input/MediaInput.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/ExtractionGate.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ZipWriter.h"

namespace {

// Members are destroyed in reverse order, so the slot goes while the info it points to and the
// input its decoder was created on still exist.
struct Opened {
    MediaInput input;
    StreamInfo info;
    DecoderSlot slot;
};

TEST(MediaInput, WithoutAStreamGivesNothing) {
    MediaInput input;
    char byte;
    EXPECT_EQ(input.GetSize(), 0);
    EXPECT_EQ(input.GetPosition(), 0);
    EXPECT_EQ(input.Read(&byte, 1), 0);
    EXPECT_FALSE(input.Seek(0, InputStream::kSeekFromStart));
    EXPECT_FALSE(input.IsLoading());
    EXPECT_FALSE(input.IsAborted());
    EXPECT_EQ(input.BytesAvailable(), 0);
    input.SetBaseOffset(10);
    input.Abort();
    EXPECT_FALSE(input.Open(u"", u""));

    // The scheme matches in either case, but only at the start and with both slashes.
    EXPECT_TRUE(MediaInput::IsStreamAddress(u"HTTP://host/a.mp3"));
    EXPECT_TRUE(MediaInput::IsStreamAddress(u"https://host/a.mp3"));
    EXPECT_FALSE(MediaInput::IsStreamAddress(u"/music/http://a.mp3"));
    EXPECT_FALSE(MediaInput::IsStreamAddress(u"http:/a.mp3"));
}

// A WAV inside a ZIP (deflated) and inside a RAR (stored) decodes to the same PCM as the plain
// file, and it does so while the member is still being extracted.
TEST(MediaInput, WavInArchivesDecodesLikeThePlainFile) {
    TempDir dir;
    WavOptions o;
    o.bits = 24;
    const std::string wav = MakeWavWithFrames(o, 60000);  // 360 KB: several chunks
    const std::string plainPath = dir.Write("song.wav", wav);
    std::string expected;
    {
        Opened plain;
        plain.slot.info = &plain.info;
        ASSERT_TRUE(plain.input.Open(Utf8ToWide(plainPath), u""));
        ASSERT_TRUE(CreateDecoder(&plain.input, plain.slot, CodecType::Wav));
        expected = DecodeAll(*plain.slot.decoder);
        ASSERT_EQ(expected.size(), 60000u * 6);
    }
    // The member is stored as CD1\Song.wav but opened as cd1/song.WAV, so the lookup must ignore
    // case and the kind of slash, and pass over the cover.
    const std::string zip = dir.Write("album.zip", MakeZip({{"cover.jpg", "jpeg", false}, {"CD1\\Song.wav", wav, true}}));
    const std::string rar = dir.Write("album.rar", MakeRar4({{"cover.jpg", "jpeg"}, {"CD1\\Song.wav", wav}}));
    for (const std::string& package : {zip, rar}) {
        ExtractionGate gate;
        Opened member;
        member.slot.info = &member.info;
        ASSERT_TRUE(member.input.Open(u"cd1/song.WAV", Utf8ToWide(package))) << member.input.OpenError();
        LocalStream& stream = *member.input.GetLocalStream();
        std::atomic<bool> built{false}, ok{false};
        std::string pcm;
        std::thread reader([&] {
            ok = CreateDecoder(&member.input, member.slot, CodecTypeFromExtension(u"cd1/song.WAV"));
            // Set after ok, so whoever sees built as true also sees the final ok.
            built = true;
            if (ok) pcm = DecodeAll(*member.slot.decoder);
        });
        // Chunks only as the reader asks for them, until the decoder stands.
        const bool stepped = [&] {
            for (;;) {
                if (!WaitUntil([&] { return built || stream.WaitingFor() > stream.BytesAvailable(); })) return false;
                if (built) return true;
                // Read before the gate lets a chunk through; read later, it could already include
                // that chunk and the wait for growth would fail.
                const std::int64_t before = stream.BytesAvailable();
                gate.Allow(1);
                if (!WaitUntil([&] { return stream.BytesAvailable() > before; })) return false;
            }
        }();
        EXPECT_TRUE(stepped);
        EXPECT_TRUE(member.input.IsLoading()) << package;  // built while the member was still extracted
        // Reached even when stepping failed, because the checks above do not return: leaving with
        // the thread unjoined would end the program.
        gate.Open();
        reader.join();
        ASSERT_TRUE(ok);
        // In units of 100 ns: 600000000000 / 44100 gives 13605442, about 1.36 s.
        EXPECT_EQ(member.slot.duration, 60000ll * 10000000 / 44100);
        EXPECT_EQ(pcm, expected) << package;
    }
}

}  // namespace
