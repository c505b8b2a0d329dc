#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/text/TextConvert.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/input/HttpAnswerHeaders.h"
#include "engine/input/HttpStreamHooks.h"
#include "engine/input/MediaInput.h"
#include "engine/input/ReceivedBuffer.h"
#include "platform/Clock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/ExtractionGate.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

TEST(HttpAnswerHead, TakesStatusLengthAndRange) {
    HttpAnswerHead head;
    TakeHttpHeaderLine("HTTP/1.1 100 Continue\r\n", head);
    EXPECT_EQ(head.status, 100);
    TakeHttpHeaderLine("HTTP/1.1 206 Partial Content\r\n", head);
    TakeHttpHeaderLine("content-LENGTH:  1234 \r\n", head);
    TakeHttpHeaderLine("Content-Range: bytes 100-1333/5000\r\n", head);
    EXPECT_EQ(head.status, 206);
    EXPECT_EQ(head.contentLength, 1234);
    EXPECT_EQ(head.rangeFirst, 100);
    EXPECT_EQ(head.rangeLast, 1333);
    EXPECT_EQ(head.rangeTotal, 5000);
    TakeHttpHeaderLine("HTTP/1.1 200 OK\r\n", head);  // a new answer forgets the old one
    EXPECT_EQ(head.contentLength, -1);
    EXPECT_EQ(head.rangeFirst, -1);
    for (const char* bad : {"Content-Length: 12x", "Content-Length: -5", "Content-Length: 9999999999999999999",
                            "Content-Lengthy: 7", "X-Content-Length: 7"}) {
        HttpAnswerHead h;
        TakeHttpHeaderLine(bad, h);
        EXPECT_EQ(h.contentLength, -1) << bad;
    }
    HttpAnswerHead star;
    TakeHttpHeaderLine("Content-Range: bytes 5-9/*", star);
    EXPECT_EQ(star.rangeFirst, 5);
    EXPECT_EQ(star.rangeTotal, -1);
    HttpAnswerHead backwards;
    TakeHttpHeaderLine("Content-Range: bytes 9-5/10", backwards);
    EXPECT_EQ(backwards.rangeFirst, -1);
}

TEST(ReceivedBuffer, CountsEachByteOnce) {
    ReceivedBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(20));
    const std::uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(buffer.Store(0, data, 10), 10);
    EXPECT_EQ(buffer.Store(5, data, 10), 5);  // overlapping: only 10..14 are new
    EXPECT_EQ(buffer.Store(18, data, 10), 2);  // what lies past the end is dropped
    EXPECT_EQ(buffer.FirstMissing(0), 15);
    EXPECT_EQ(buffer.FirstMissing(18), -1);
    std::uint8_t out[20] = {};
    EXPECT_EQ(buffer.CopyPresent(3, out, 20), 12);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[6], 10);  // position 9 kept the byte it got first
    EXPECT_EQ(out[7], 6);   // position 10 came with the second store
    EXPECT_FALSE(buffer.Has(15));
    EXPECT_TRUE(buffer.Has(19));
}

std::string Pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 2654435761u) >> 11);
    return data;
}

// The local test service with one file, and a clock the test can move forward.
class HttpStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        offset_.store(0);
        platform::SetClockForTesting([this] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) +
                   offset_.load();
        });
        service_ = std::make_unique<TestService>(dir_.path());
        ASSERT_TRUE(service_->running());
    }
    void TearDown() override {
        service_.reset();
        platform::SetClockForTesting({});
    }

    std::string Serve(const std::string& name, const std::string& bytes) {
        std::ofstream(service_->filesFolder() + name, std::ios::binary) << bytes;
        return "/files/" + name;
    }
    std::u16string Url(const std::string& path) const { return Utf8ToWide(service_->base() + path); }
    void Answers(const std::string& path, const std::string& json) { ASSERT_TRUE(service_->SetAnswer(path, json)); }
    void MoveClock(std::uint64_t ms) { offset_ += ms; }
    std::vector<ServiceRequest> RequestsFor(const std::string& path) const {
        std::vector<ServiceRequest> out;
        for (const ServiceRequest& r : service_->ParsedRequests()) {
            if (r.path == path) out.push_back(r);
        }
        return out;
    }
    std::string ReadAt(MediaInput& input, std::int64_t at, std::int64_t n) {
        std::string out(static_cast<std::size_t>(n), '\0');
        EXPECT_TRUE(input.Seek(at, InputStream::kSeekFromStart));
        out.resize(static_cast<std::size_t>(input.ReadFully(out.data(), n)));
        return out;
    }

    TempDir dir_;
    std::unique_ptr<TestService> service_;
    std::atomic<std::uint64_t> offset_{0};
};

TEST_F(HttpStreamTest, DownloadsTheWholeFile) {
    const std::string data = Pattern(300000);
    const std::string path = Serve("a.bin", data);
    MediaInput input;
    ASSERT_TRUE(input.Open(Url(path), u"")) << input.OpenError();
    EXPECT_EQ(input.GetSize(), 300000);
    EXPECT_EQ(ReadAt(input, 0, 300000), data);
    ASSERT_TRUE(WaitUntil([&] { return !input.IsLoading(); }));
    EXPECT_EQ(input.BytesAvailable(), 300000);
    const auto requests = RequestsFor(path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Range"), "");

    // With a base offset, position 0 is that many bytes in.
    input.SetBaseOffset(300);
    ASSERT_TRUE(input.Seek(0, InputStream::kSeekFromStart));
    EXPECT_EQ(input.GetPosition(), 0);
    std::string ten(10, '\0');
    EXPECT_EQ(input.Read(ten.data(), 10), 10);
    EXPECT_EQ(ten, data.substr(300, 10));
    EXPECT_FALSE(input.Seek(300000, InputStream::kSeekFromStart));  // past the end with the offset
    EXPECT_FALSE(input.Seek(0, 7));
}

// A seek far ahead of a slow transfer drops it and asks for the rest from the read position.
TEST_F(HttpStreamTest, SeekAheadRestartsWithTheRange) {
    const std::string data = Pattern(2 << 20);
    const std::string path = Serve("b.bin", data);
    Answers(path, R"([{"file": "b.bin", "stall": 50000}, {"file": "b.bin"}])");
    MediaInput input;
    ASSERT_TRUE(input.Open(Url(path), u""));
    EXPECT_EQ(ReadAt(input, 1 << 20, 1000), data.substr(1 << 20, 1000));
    const auto requests = RequestsFor(path);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("Range"), "bytes=1048576-");
}

// No data for 20 s: the transfer is dropped and asked for again from the first missing byte.
TEST_F(HttpStreamTest, StalledTransferRestarts) {
    const std::string data = Pattern(300000);
    const std::string path = Serve("c.bin", data);
    Answers(path, R"([{"file": "c.bin", "stall": 100000}, {"file": "c.bin"}])");
    MediaInput input;
    ASSERT_TRUE(input.Open(Url(path), u""));
    std::string all;
    std::thread reader([&] { all = ReadAt(input, 0, 300000); });
    ASSERT_TRUE(WaitUntil([&] { return input.BytesAvailable() >= 100000; }));
    MoveClock(HttpDownload::kStallMs + 1000);
    reader.join();
    EXPECT_EQ(all, data);
    const auto requests = RequestsFor(path);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("Range"), "bytes=100000-");
}

// A server that answers a range request with the whole file: that answer is stored from the
// start, and no further ranges are asked for.
TEST_F(HttpStreamTest, ServerIgnoringRangesIsDetected) {
    const std::string data = Pattern(2 << 20);
    const std::string path = Serve("d.bin", data);
    Answers(path, R"([{"file": "d.bin", "stall": 50000, "ranges": "ignore"}, {"file": "d.bin", "ranges": "ignore"}])");
    MediaInput input;
    ASSERT_TRUE(input.Open(Url(path), u""));
    ASSERT_TRUE(WaitUntil([&] { return input.BytesAvailable() >= 50000; }));  // the bytes that will come twice
    EXPECT_EQ(ReadAt(input, 1 << 20, 1000), data.substr(1 << 20, 1000));
    ASSERT_TRUE(WaitUntil([&] { return !input.IsLoading(); }));
    EXPECT_EQ(ReadAt(input, 0, 2 << 20), data);
    const auto requests = RequestsFor(path);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("Range"), "bytes=1048576-");
    // The first 50,000 bytes came twice: once counted as content, twice as traffic.
    EXPECT_GT(input.BytesAvailable(), 2 << 20);
}

// Answers to a restart that are not the bytes asked for never become audio: a 206 for another
// range, and a 404 with its HTML page. The download goes on with a request it can trust.
TEST_F(HttpStreamTest, WrongAnswersToARestartAreNotStored) {
    const std::string data = Pattern(2 << 20);
    const struct {
        const char* name;
        const char* answer;
    } rounds[] = {{"e1.bin", R"({"file": "e1.bin", "ranges": "wrong"})"},
                  {"e2.bin", R"({"status": 404, "type": "text/html", "body": "<html>gone</html>"})"}};
    for (const auto& round : rounds) {
        const std::string path = Serve(round.name, data);
        const std::string file = std::string(R"({"file": ")") + round.name + R"("})";
        const std::string stalled = std::string(R"({"file": ")") + round.name + R"(", "stall": 50000})";
        Answers(path, "[" + stalled + ", " + round.answer + ", " + file + "]");
        MediaInput input;
        ASSERT_TRUE(input.Open(Url(path), u""));
        std::string got;
        std::thread reader([&] { got = ReadAt(input, 1 << 20, 1000); });
        ASSERT_TRUE(WaitUntil([&] { return RequestsFor(path).size() >= 2; }));
        // The next try comes once the restart pause is over.
        ASSERT_TRUE(WaitUntil([&] {
            MoveClock(HttpDownload::kRestartPauseMs);
            return RequestsFor(path).size() >= 3;
        }));
        reader.join();
        EXPECT_EQ(got, data.substr(1 << 20, 1000)) << round.name;
    }
}

TEST_F(HttpStreamTest, RefusesAnswersThatAreNotAudio) {
    const std::string data = Pattern(1000);
    const std::string path = Serve("f.bin", data);
    Answers("/404", R"({"status": 404, "type": "text/html", "body": "<html>not found</html>"})");
    Answers("/302", R"({"redirect": "/files/f.bin"})");
    Answers("/nolength", R"({"file": "f.bin", "no_length": true})");
    Answers("/empty", R"({"body": ""})");
    for (const char* p : {"/404", "/302", "/nolength", "/empty", "/files/missing.bin"}) {
        MediaInput input;
        EXPECT_FALSE(input.Open(Url(p), u"")) << p;
        EXPECT_FALSE(input.OpenError().empty()) << p;
        EXPECT_EQ(input.GetSize(), 0) << p;
        EXPECT_EQ(input.BytesAvailable(), 0) << p;
    }
    MediaInput closedPort;
    EXPECT_FALSE(closedPort.Open(u"http://127.0.0.1:1/x.mp3", u""));
}

TEST_F(HttpStreamTest, AbortReleasesABlockedRead) {
    const std::string data = Pattern(300000);
    const std::string path = Serve("g.bin", data);
    Answers(path, R"({"file": "g.bin", "stall": 50000})");
    MediaInput input;
    ASSERT_TRUE(input.Open(Url(path), u""));
    ASSERT_TRUE(WaitUntil([&] { return input.BytesAvailable() >= 50000; }));
    std::int64_t got = -1;
    std::thread reader([&] {
        std::string buffer(100000, '\0');
        got = input.Read(buffer.data(), 100000);
    });
    input.Abort();
    reader.join();
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(input.IsAborted());

    // An abort also ends an open that waits for a first answer that never comes.
    Answers("/silent", R"({"stall": -1})");
    MediaInput waiting;
    std::atomic<bool> opened{true}, done{false};
    std::thread opener([&] {
        opened = waiting.Open(Url("/silent"), u"");
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return !RequestsFor("/silent").empty(); }));
    ASSERT_TRUE(WaitUntil([&] {
        waiting.Abort();  // the stream may not be in place yet: ask again until the open ends
        return done.load();
    }));
    opener.join();
    EXPECT_FALSE(opened);
}

std::atomic<bool> gStreamsAborted{false};

// The HTTP layer's abort at the end of the services ends every stream's transfer: an open that
// waits for a first answer fails, and a read that waits for bytes returns what it has, however
// long the server would hold them. The clock stands still, so only the abort can end them.
TEST_F(HttpStreamTest, TheLayersAbortEndsAnOpenAndAWaitingRead) {
    platform::SetClockForTesting([] { return std::uint64_t{1000000}; });
    gStreamsAborted.store(false);
    HttpStreamHooks hooks;
    hooks.transfersAborted = [] { return gStreamsAborted.load(); };
    SetHttpStreamHooks(hooks);
    const std::string data = Pattern(300000);
    const std::string path = Serve("k.bin", data);
    Answers(path, R"({"file": "k.bin", "stall": 50000})");
    Answers("/silent", R"({"stall": -1})");

    MediaInput streaming;
    ASSERT_TRUE(streaming.Open(Url(path), u""));
    ASSERT_TRUE(WaitUntil([&] { return streaming.BytesAvailable() >= 50000; }));
    std::atomic<std::int64_t> got{-1};
    std::thread reader([&] {
        std::string buffer(100000, '\0');
        got = streaming.ReadFully(buffer.data(), 100000);
    });
    MediaInput waiting;
    std::atomic<bool> opened{true}, done{false};
    std::thread opener([&] {
        opened = waiting.Open(Url("/silent"), u"");
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return !RequestsFor("/silent").empty(); }));

    gStreamsAborted.store(true);
    const bool ended = WaitUntil([&] { return done.load() && got.load() >= 0; });
    if (!ended) {  // let the threads go before the test fails
        waiting.Abort();
        streaming.Abort();
    }
    opener.join();
    reader.join();
    SetHttpStreamHooks(HttpStreamHooks{});
    ASSERT_TRUE(ended);
    EXPECT_FALSE(opened);
    EXPECT_EQ(got.load(), 50000) << "the read returns the bytes that came";
    EXPECT_TRUE(WaitUntil([&] { return !streaming.IsLoading(); })) << "the download ended";
    EXPECT_EQ(RequestsFor(path).size(), 1u) << "no transfer is asked for again";
}

// A WAV decodes over HTTP to the same PCM as from memory, while it downloads.
TEST_F(HttpStreamTest, DecodesWhileDownloading) {
    WavOptions o;
    const std::string samples = MakeSamples(o, 100000);
    const std::string path = Serve("h.wav", MakeWav(o, samples));
    // The first answer stalls well behind what building the decoder reads (the DTS probe of a
    // WAV file looks at its first 64 KiB).
    Answers(path, R"([{"file": "h.wav", "stall": 300000}, {"file": "h.wav"}])");
    MediaInput input;
    ASSERT_TRUE(input.Open(Url(path), u""));
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    ASSERT_TRUE(CreateDecoder(&input, slot, CodecTypeFromExtension(Url(path))));
    EXPECT_TRUE(input.IsLoading());
    std::string pcm;
    std::thread reader([&] { pcm = DecodeAll(*slot.decoder); });
    ASSERT_TRUE(WaitUntil([&] { return input.BytesAvailable() >= 300000; }));
    MoveClock(HttpDownload::kStallMs + 1000);
    reader.join();
    EXPECT_EQ(pcm, samples);
}

}  // namespace
