#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/mixer/Mixer.h"
#include "engine/output/DsOutput.h"
#include "engine/output/OutputDevices.h"
#include "engine/player/Player.h"
#include "platform/Clock.h"
#include "platform/Termination.h"
#include "platform/audio/OutputTypes.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

constexpr std::uint32_t kFrames = 12000;  // 250 ms

// A JACK server of this test's own (a private server name, the dummy driver at 48000 Hz), ended by
// its process id.
class PrivateJackServer {
public:
    explicit PrivateJackServer(const std::string& name) : name_(name) {
        ChildProcess::Options o;
        o.args = {"/usr/bin/jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "1024"};
        o.env = {{"JACK_NO_AUDIO_RESERVATION", "1"}, {"JACK_DEFAULT_SERVER", name}};
        if (::access(o.args[0].c_str(), X_OK) != 0) return;
        process_ = std::make_unique<ChildProcess>(o);
        if (!process_->started()) return;
        // Up when a client gets in (a hang guard of 20 s, not a measure of speed).
        for (int i = 0; i < 2000 && !up_; ++i) {
            jack_status_t status{};
            jack_client_t* probe = jack_client_open("kelvaro-test-probe",
                                                    static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                                    &status, name.c_str());
            if (probe) {
                jack_client_close(probe);
                up_ = true;
            } else if (process_->Wait(0)) {
                return;  // it gave up
            } else {
                platform::SleepMs(10);
            }
        }
    }
    ~PrivateJackServer() {
        if (process_ && process_->started()) {
            process_->Signal(SIGTERM);
            process_->Wait(10000);
        }
    }
    bool up() const { return up_; }
    std::string log() const { return process_ ? process_->Stdout() + process_->Stderr() : "jackd is not installed"; }

private:
    std::string name_;
    std::unique_ptr<ChildProcess> process_;
    bool up_ = false;
};

// A JACK client with two input ports that records what the player's ports send.
class JackCapture {
public:
    explicit JackCapture(const std::string& server) : samples_(48000 * 30 * 2) {
        jack_status_t status{};
        client_ = jack_client_open("kelvaro-test-capture",
                                   static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                                   server.c_str());
        if (!client_) return;
        in_[0] = jack_port_register(client_, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        in_[1] = jack_port_register(client_, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, &JackCapture::Process, this);
        ok_ = in_[0] && in_[1] && jack_activate(client_) == 0;
    }
    ~JackCapture() {
        if (client_) jack_client_close(client_);
    }
    // Connects the player's two output ports to ours.
    bool ConnectFromPlayer() {
        const char** ports = jack_get_ports(client_, "^kelvaro[^:]*:out_", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        if (!ports) return false;
        bool ok = ports[0] && ports[1] && jack_connect(client_, ports[0], jack_port_name(in_[0])) == 0 &&
                  jack_connect(client_, ports[1], jack_port_name(in_[1])) == 0;
        jack_free(ports);
        return ok;
    }
    bool ok() const { return ok_; }
    // The recorded frames as 16-bit stereo.
    std::vector<std::int16_t> Samples() const {
        const std::size_t n = count_.load(std::memory_order_acquire);
        std::vector<std::int16_t> out(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(samples_[i] * 32768.0f);
        return out;
    }

private:
    static int Process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<JackCapture*>(arg);
        const auto* l = static_cast<const float*>(jack_port_get_buffer(self->in_[0], frames));
        const auto* r = static_cast<const float*>(jack_port_get_buffer(self->in_[1], frames));
        std::size_t n = self->count_.load(std::memory_order_relaxed);
        for (jack_nframes_t i = 0; i < frames && n + 2 <= self->samples_.size(); ++i) {
            self->samples_[n++] = l[i];
            self->samples_[n++] = r[i];
        }
        self->count_.store(n, std::memory_order_release);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* in_[2] = {nullptr, nullptr};
    bool ok_ = false;
    std::vector<float> samples_;
    std::atomic<std::size_t> count_{0};
};

class OutputDeviceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A private JACK server name, and an ALSA whose "default" writes what it plays to a file.
        jackName_ = "kelvaro-test-" + std::to_string(::getpid());
        env_.Set("JACK_DEFAULT_SERVER", jackName_);
        env_.Set("JACK_NO_AUDIO_RESERVATION", "1");
        alsaFile_ = dir_.File("default.raw");
        DefaultWritesTo(alsaFile_, "asound.conf");
        WavOptions o;
        o.rate = 48000;
        source_ = MakeSamples(o, kFrames, 5);
        wav_ = dir_.Write("tone.wav", MakeWav(o, source_));
        ForgetOutputDevicesForTesting();
    }
    void TearDown() override {
        CloseOutputDevices();
        CloseMixer();
        ForgetOutputDevicesForTesting();
    }

    // ALSA's "default" becomes a file device that writes what it plays to `file` (a path, or
    // "|command" for a pipe), in a configuration of that name; the list is then built anew.
    void DefaultWritesTo(const std::string& file, const std::string& configName) {
        env_.Set("ALSA_CONFIG_PATH",
                 dir_.Write(configName, "pcm.!default {\n type file\n slave.pcm \"quiet\"\n file \"" + file +
                                            "\"\n format \"raw\"\n}\npcm.quiet { type null }\n"));
        ForgetOutputDevicesForTesting();
    }

    // A sound file of 1.5 s, longer than what a device lost in its middle took.
    std::string WriteLongerTone() {
        WavOptions o;
        o.rate = 48000;
        return dir_.Write("longer.wav", MakeWav(o, MakeSamples(o, 48000 * 3 / 2, 7)));
    }

    // Plays the file (the fixture's unless another is named) through the open device to its end.
    // False when it does not open, or did not end within the hang guard.
    bool PlayFileToItsEnd(const std::string& path = {}) {
        Player player;
        PlayRequest request;
        request.path = Utf8ToWide(path.empty() ? wav_ : path);
        if (!player.Open(request)) return false;
        player.Play();
        bool ended = false;
        for (int i = 0; i < 6000 && !ended; ++i) {  // a hang guard of 60 s
            ended = player.HasPlayedOut();
            if (!ended) platform::SleepMs(10);
        }
        player.Stop();
        player.Close();
        return ended;
    }

    // Opens entry `index` and plays the file through it to its end. False when it did not end
    // within the hang guard.
    bool PlayThrough(int index) {
        if (!OpenMixer() || !OpenOutputDevice(index) || GetOpenOutputIndex() != index) return false;
        const bool ended = PlayFileToItsEnd();
        CloseOutputDevices();
        return ended;
    }

    // The source's samples appear, in order, within what was heard (each off by at most one step
    // of the 16-bit round trip).
    void ExpectHeard(const std::vector<std::int16_t>& heard) {
        const auto* expected = reinterpret_cast<const std::int16_t*>(source_.data());
        const std::size_t count = source_.size() / 2;
        std::size_t first = 0;
        while (first < heard.size() && heard[first] == 0) ++first;
        ASSERT_GE(heard.size(), first + count) << "heard " << heard.size() << " samples";
        std::size_t off = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (std::abs(heard[first + i] - expected[i]) > 1) ++off;
        }
        EXPECT_EQ(0u, off) << "of " << count;
    }

    // Through JACK the server runs in real time whatever the machine does: an output thread held
    // up at the track's start by a loaded machine may clip its first block or two. What is heard
    // must still be the file from at most `maxClippedFrames` in to its end, sample for sample.
    static bool HeardAfterAClippedStart(const std::vector<std::int16_t>& heard, std::size_t maxClippedFrames, const std::string& source) {
        const auto* expected = reinterpret_cast<const std::int16_t*>(source.data());
        const std::size_t count = source.size() / 2;
        const auto near = [](std::int16_t a, std::int16_t b) { return std::abs(a - b) <= 1; };
        // What the queue held before the audio is silence, so the audio starts at the first sound.
        std::size_t at = 0;
        while (at < heard.size() && heard[at] == 0) ++at;
        at -= at % 2;
        for (std::size_t from = 0; from <= maxClippedFrames * 2 && from < count; from += 2) {
            if (heard.size() < at + (count - from)) continue;
            std::size_t i = 0;
            while (from + i < count && near(heard[at + i], expected[from + i])) ++i;
            if (from + i == count) {
                if (from > 0) std::fprintf(stderr, "the first %zu frames were clipped\n", from / 2);
                return true;
            }
        }
        std::fprintf(stderr, "the file's samples are not heard in order (heard %zu samples)\n", heard.size());
        return false;
    }

    static std::vector<int> EntriesOf(const std::vector<OutputDevice>& list, OutputType type) {
        std::vector<int> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].type == type) out.push_back(static_cast<int>(i));
        }
        return out;
    }

    // The types come in their order, each counted from 0; the hardware devices stand twice.
    static void ExpectWellFormed(const std::vector<OutputDevice>& list) {
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(OutputType::DirectSound, list[0].type);
        EXPECT_EQ(u"default", list[0].id);
        std::int32_t lastType = 0, nextIndex = 0;
        for (const OutputDevice& d : list) {
            const auto type = static_cast<std::int32_t>(d.type);
            ASSERT_GE(type, lastType);
            if (type != lastType) nextIndex = 0;
            EXPECT_EQ(nextIndex++, d.typeIndex);
            lastType = type;
        }
        const auto ks = EntriesOf(list, OutputType::KernelStreaming);
        const auto wasapi = EntriesOf(list, OutputType::WasapiExclusive);
        ASSERT_EQ(ks.size(), wasapi.size());
        for (std::size_t i = 0; i < ks.size(); ++i) {
            EXPECT_EQ(0u, list[static_cast<std::size_t>(ks[i])].id.rfind(u"hw:", 0));
            EXPECT_EQ(list[static_cast<std::size_t>(ks[i])].id, list[static_cast<std::size_t>(wasapi[i])].id);
        }
    }

    TempDir dir_;
    ScopedEnv env_;
    std::string jackName_, alsaFile_, source_, wav_;
};

TEST_F(OutputDeviceListTest, WithoutJackAndEachDevicePlays) {
    const int count = EnumerateOutputDevices();
    const std::vector<OutputDevice> list = BuildOutputDeviceList();
    ASSERT_EQ(static_cast<std::size_t>(count), list.size());
    EXPECT_EQ(count, EnumerateOutputDevices());
    ExpectWellFormed(list);
    EXPECT_TRUE(EntriesOf(list, OutputType::Asio).empty());

    // "default" (here an ALSA file device) plays the file through the block output.
    ASSERT_TRUE(PlayThrough(0));
    ExpectHeard([&] {
        const std::string raw = ReadWholeFile(alsaFile_);
        std::vector<std::int16_t> heard(raw.size() / 2);
        std::memcpy(heard.data(), raw.data(), heard.size() * 2);
        return heard;
    }());
    // Every other entry this machine lists opens as itself and plays to the end.
    for (int i = 1; i < count; ++i) {
        SCOPED_TRACE(WideToUtf8(list[static_cast<std::size_t>(i)].id));
        EXPECT_TRUE(PlayThrough(i));
    }
    // Capabilities: the file device takes 16-bit stereo at every rate of the table; nothing known
    // answers 16-bit at 48000 Hz.
    EXPECT_EQ(0x3Fu, QueryOutputDeviceCaps(0) & 0x3Fu);
    EXPECT_EQ(2u, QueryOutputDeviceCaps(count));
    EXPECT_EQ(2u, QueryOutputDeviceCaps(-1));
    // Out of range: the null output, so a track still ends.
    ASSERT_TRUE(OpenOutputDevice(count));
    EXPECT_TRUE(IsNullOutputOpen());
    EXPECT_EQ(-1, GetOpenOutputIndex());
    EXPECT_EQ(OutputType::DirectSound, GetOutputType());
}

TEST_F(OutputDeviceListTest, JackServerListsAndPlays) {
    PrivateJackServer server(jackName_);
    if (!server.up()) GTEST_SKIP() << "jackd with the dummy driver does not start here: " << server.log();
    const std::vector<OutputDevice> list = BuildOutputDeviceList();
    ExpectWellFormed(list);
    const std::vector<int> jack = EntriesOf(list, OutputType::Asio);
    ASSERT_EQ(1u, jack.size());
    EXPECT_EQ(Utf8ToWide(jackName_), list[static_cast<std::size_t>(jack[0])].id);

    ASSERT_EQ(static_cast<int>(list.size()), EnumerateOutputDevices());
    ASSERT_TRUE(OpenMixer());
    // A cycle of the server that the output thread misses on a loaded machine is a gap in what is
    // heard, in that play alone; a fault of the output shows in every play. So the file is played
    // up to three times, until one is heard whole.
    bool heardWhole = false;
    for (int attempt = 0; attempt < 3 && !heardWhole; ++attempt) {
        JackCapture capture(jackName_);
        ASSERT_TRUE(capture.ok());
        // The capture connects once the player's ports exist: open first, then play.
        ASSERT_TRUE(OpenOutputDevice(jack[0]));
        EXPECT_EQ(OutputType::Asio, GetOutputType());
        EXPECT_FALSE(IsNullOutputOpen());
        if (attempt == 0) {
            // The server's one rate, both widths; the probe of entry 0 leaves this entry open again.
            EXPECT_EQ(0x82u, QueryOutputDeviceCaps(jack[0]));
            EXPECT_EQ(0x3Fu, ProbeFirstDeviceCaps() & 0x3Fu);
            EXPECT_EQ(OutputType::Asio, GetOutputType());
            EXPECT_EQ(jack[0], GetOpenOutputIndex());
        }
        ASSERT_TRUE(capture.ConnectFromPlayer());
        EXPECT_TRUE(PlayFileToItsEnd());
        CloseOutputDevices();
        heardWhole = HeardAfterAClippedStart(capture.Samples(), 4800, source_);
    }
    EXPECT_TRUE(heardWhole) << "the file was not heard whole, sample for sample, in any of three plays";

    // A server that does not run opens nothing.
    EXPECT_EQ(nullptr, platform::OpenJackOutputBuffer(jackName_ + "-absent", 476160));
}

// A device lost while it plays is handled as a device that does not open: the null output takes
// over from the same place, so the track ends in its time, and the next track tries the device
// again. Here "default" is a pipe whose reader takes half a second of sound and ends; each opening
// starts a new reader, which appends what it took to the file. The write that finds the reader gone
// fails; it does not end the process.
TEST_F(OutputDeviceListTest, ADeviceWhosePipeEndsIsReplacedAndTriedAgainAtTheNextTrack) {
    platform::IgnoreBrokenPipes();
    const std::string taken = dir_.File("taken.raw");
    constexpr std::size_t kTakes = 96000;
    DefaultWritesTo("|head -c " + std::to_string(kTakes) + " >> " + taken, "pipe.conf");
    EnumerateOutputDevices();
    const std::string longer = WriteLongerTone();
    ASSERT_TRUE(OpenMixer());
    ASSERT_TRUE(OpenOutputDevice(0));
    for (std::size_t track = 1; track <= 2; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        if (track > 1) RetryLostOutputDevice();
        EXPECT_FALSE(IsNullOutputOpen());
        EXPECT_EQ(0, GetOpenOutputIndex());
        ASSERT_TRUE(PlayFileToItsEnd(longer)) << "the track did not end";
        TakeLostOutputDevice();
        EXPECT_TRUE(IsNullOutputOpen());
        EXPECT_EQ(-1, GetOpenOutputIndex());
        EXPECT_EQ(track * kTakes, ReadWholeFile(taken).size());
    }
}

// A FIFO device's open waits for a reader. Lost when its reader ends, the device is tried again at
// the next track without holding the track up: its open waits off the player's thread, and the
// track that comes after the new reader takes it.
TEST_F(OutputDeviceListTest, AFifoDeviceWithoutAReaderIsWaitedForOffThePlayersThread) {
    platform::IgnoreBrokenPipes();
    const std::string fifo = dir_.File("device.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    DefaultWritesTo(fifo, "fifo.conf");
    EnumerateOutputDevices();
    const std::string longer = WriteLongerTone();
    // A reader that takes half a second of sound (or what comes before the end) and goes.
    constexpr std::size_t kTakes = 96000;
    const auto reader = [&fifo](std::atomic<std::size_t>& got) {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char bytes[4096];
        while (fd >= 0 && got.load() < kTakes) {
            const ssize_t n = ::read(fd, bytes, std::min(sizeof bytes, kTakes - got.load()));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (fd >= 0) ::close(fd);
    };
    // Lets a reader waiting for a writer go (a failed test must not hang on it).
    const auto releaseReader = [&fifo] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    };
    ASSERT_TRUE(OpenMixer());
    std::atomic<std::size_t> first{0};
    std::thread firstReader([&] { reader(first); });
    ASSERT_TRUE(OpenOutputDevice(0));
    ASSERT_FALSE(IsNullOutputOpen());
    EXPECT_TRUE(PlayFileToItsEnd(longer)) << "the track did not end";
    firstReader.join();
    EXPECT_EQ(kTakes, first.load());
    TakeLostOutputDevice();
    ASSERT_TRUE(IsNullOutputOpen());

    // No reader: the retry comes back (a hang guard lets its open go after 20 s, should it wait for
    // the reader itself) with the null output still in place.
    std::atomic<bool> retried{false};
    std::thread guard([&] {
        for (int i = 0; i < 2000 && !retried.load(); ++i) platform::SleepMs(10);
        if (!retried.load()) ::close(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    });
    RetryLostOutputDevice();
    retried.store(true);
    guard.join();
    EXPECT_TRUE(IsNullOutputOpen()) << "the retry waited for a reader";

    // A reader comes; the open waiting for it goes through, and a later track takes the device.
    std::atomic<std::size_t> second{0};
    std::thread secondReader([&] { reader(second); });
    for (int i = 0; i < 600 && IsNullOutputOpen(); ++i) {  // a hang guard of 60 s
        platform::SleepMs(100);
        RetryLostOutputDevice();
    }
    EXPECT_FALSE(IsNullOutputOpen());
    EXPECT_TRUE(PlayFileToItsEnd(longer)) << "the track did not end";
    if (IsNullOutputOpen()) releaseReader();
    secondReader.join();
    EXPECT_EQ(kTakes, second.load());
}

// A JACK server that ends while it plays: the null output takes over and the track ends in its
// time; a server started again is joined at the next track, which it plays.
TEST_F(OutputDeviceListTest, AJackServerThatEndsIsReplacedAndARestartedOneJoinedAtTheNextTrack) {
    auto server = std::make_unique<PrivateJackServer>(jackName_);
    if (!server->up()) GTEST_SKIP() << "jackd with the dummy driver does not start here: " << server->log();
    ASSERT_FALSE(EntriesOf(BuildOutputDeviceList(), OutputType::Asio).empty());
    EnumerateOutputDevices();
    SetChosenOutputDevice(OutputType::Asio, Utf8ToWide(jackName_));
    TakeOutputDeviceChange();
    const int chosen = ChosenOutputIndex();
    const std::string longer = WriteLongerTone();
    ASSERT_TRUE(OpenMixer());
    ASSERT_TRUE(OpenOutputDevice(chosen));
    ASSERT_EQ(OutputType::Asio, GetOutputType());
    {
        Player player;
        PlayRequest request;
        request.path = Utf8ToWide(longer);
        ASSERT_TRUE(player.Open(request));
        player.Play();
        for (int i = 0; i < 6000 && DsGetPlayTime() < 0.3; ++i) platform::SleepMs(10);  // hang guard
        ASSERT_GE(DsGetPlayTime(), 0.3) << "the server did not play";
        server.reset();
        bool ended = false;
        for (int i = 0; i < 6000 && !ended; ++i) {  // hang guard
            ended = player.HasPlayedOut();
            if (!ended) platform::SleepMs(10);
        }
        EXPECT_TRUE(ended) << "the track stood still once the server had ended";
        player.Stop();
        player.Close();
    }
    TakeLostOutputDevice();
    EXPECT_TRUE(IsNullOutputOpen());

    server = std::make_unique<PrivateJackServer>(jackName_);
    ASSERT_TRUE(server->up()) << server->log();
    RetryLostOutputDevice();
    EXPECT_EQ(OutputType::Asio, GetOutputType());
    EXPECT_EQ(chosen, GetOpenOutputIndex());
    JackCapture capture(jackName_);
    ASSERT_TRUE(capture.ok());
    ASSERT_TRUE(capture.ConnectFromPlayer());
    EXPECT_TRUE(PlayFileToItsEnd());
    const std::vector<std::int16_t> heard = capture.Samples();
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](std::int16_t v) { return v != 0; }))
        << "nothing was heard through the restarted server";
    SetChosenOutputDevice(OutputType::None, u"");
    TakeOutputDeviceChange();
}

}  // namespace

// The user's choice of device: found by type and id in the list, taken once by the player thread,
// and a switch while a track plays carries on through the new device.
TEST(OutputDeviceChoiceTest, TheChosenDeviceOpensAndASwitchCarriesOnThroughTheNewOne) {
    TempDir dir;
    ScopedEnv env;
    const std::string first = dir.File("first.raw");
    const std::string second = dir.File("second.raw");
    const auto filePcm = [](const std::string& name, const std::string& path) {
        return "pcm." + name + " {\n type file\n slave.pcm \"quiet\"\n file \"" + path +
               "\"\n format \"raw\"\n hint { show on description \"" + name + " file\" }\n}\n";
    };
    env.Set("ALSA_CONFIG_PATH", dir.Write("asound.conf", filePcm("first", first) + filePcm("second", second) +
                                                             "pcm.quiet { type null }\n"));
    env.Set("JACK_DEFAULT_SERVER", "kelvaro-test-none-" + std::to_string(::getpid()));
    ForgetOutputDevicesForTesting();
    const int count = EnumerateOutputDevices();
    int firstIndex = -1, secondIndex = -1;
    for (int i = 0; i < count; ++i) {
        const OutputDevice* d = GetOutputDevice(i);
        if (d->type == OutputType::DirectSound && d->id == u"first") firstIndex = i;
        if (d->type == OutputType::DirectSound && d->id == u"second") secondIndex = i;
    }
    ASSERT_GT(firstIndex, 0) << "the configuration's devices are listed after \"default\"";
    ASSERT_GT(secondIndex, 0);

    // Unknown or empty choices mean the first entry; a choice is taken once.
    TakeOutputDeviceChange();
    SetChosenOutputDevice(OutputType::KernelStreaming, u"first");
    EXPECT_EQ(ChosenOutputIndex(), 0);
    EXPECT_TRUE(TakeOutputDeviceChange());
    EXPECT_FALSE(TakeOutputDeviceChange());
    SetChosenOutputDevice(OutputType::DirectSound, u"first");
    EXPECT_EQ(ChosenOutputIndex(), firstIndex);
    EXPECT_TRUE(TakeOutputDeviceChange());
    SetChosenOutputDevice(OutputType::DirectSound, u"first");
    EXPECT_FALSE(TakeOutputDeviceChange());  // the same choice again changes nothing

    // A tone longer than the output queue plays on "first"; early on the choice moves to "second".
    WavOptions o;
    o.rate = 48000;
    const std::string wav = dir.Write("tone.wav", MakeWav(o, MakeSamples(o, 48000 * 4, 5)));
    ASSERT_TRUE(OpenMixer());
    ASSERT_TRUE(OpenOutputDevice(ChosenOutputIndex()));
    EXPECT_EQ(GetOpenOutputIndex(), firstIndex);
    Player player;
    PlayRequest request;
    request.path = Utf8ToWide(wav);
    ASSERT_TRUE(player.Open(request));
    player.Play();
    for (int i = 0; i < 6000 && ReadWholeFile(first).size() < 48000; ++i) platform::SleepMs(10);  // hang guard
    SetChosenOutputDevice(OutputType::DirectSound, u"second");
    ASSERT_TRUE(TakeOutputDeviceChange());
    ReopenChosenOutputDevice();
    EXPECT_EQ(GetOpenOutputIndex(), secondIndex);
    bool ended = false;
    for (int i = 0; i < 6000 && !ended; ++i) {  // hang guard
        ended = player.HasPlayedOut();
        if (!ended) platform::SleepMs(10);
    }
    EXPECT_TRUE(ended);
    player.Stop();
    player.Close();
    CloseOutputDevices();
    CloseMixer();
    ForgetOutputDevicesForTesting();
    SetChosenOutputDevice(OutputType::None, u"");
    TakeOutputDeviceChange();
    // Both devices heard part of the tone: the switch did not stop what played.
    const auto sounding = [](const std::string& raw) {
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
            if (raw[i] != 0 || raw[i + 1] != 0) return true;
        return false;
    };
    EXPECT_TRUE(sounding(ReadWholeFile(first)));
    EXPECT_TRUE(sounding(ReadWholeFile(second)));
}
