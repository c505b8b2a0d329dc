// The output buffer over a JACK client: the server's process cycle takes the frames at the play
// cursor, converts them to float for the two output ports and moves the cursor on.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/JackLibrary.h"
#include "platform/audio/JackServerPresence.h"
#include "platform/audio/LoopingMemory.h"
#include "platform/audio/OutputTypes.h"

namespace platform {
namespace {

constexpr jack_nframes_t kRate = 48000;
constexpr std::uint32_t kFrameBytes = 4;
// The frames converted per piece inside one cycle (cycles may be longer; they take several).
constexpr std::uint32_t kPieceFrames = 1024;

// Only made once Jack() has loaded.
struct ClientCloser {
    void operator()(jack_client_t* client) const { Jack()->client_close(client); }
};
using ClientHandle = std::unique_ptr<jack_client_t, ClientCloser>;

// libjack prints every failed connection attempt; a server that does not answer is an ordinary
// answer here ("no JACK device").
void QuietJack(const char*) {}

std::string DefaultServerName() {
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name && *name ? name : "default";
}

// Null when the server does not answer or libjack is not there.
ClientHandle OpenClient(const std::string& server) {
    const JackCalls* jack = Jack();
    if (!jack) return nullptr;
    jack->set_error_function(QuietJack);
    jack->set_info_function(QuietJack);
    jack_status_t status{};
    const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
    return ClientHandle(jack->client_open(JackClientName(), options, &status, server.c_str()));
}

class JackOutputBuffer final : public OutputBuffer {
public:
    // The client was opened through `jack`.
    JackOutputBuffer(const JackCalls& jack, ClientHandle client, std::uint32_t bytes)
        : jack_(jack), client_(std::move(client)), memory_(bytes) {}

    // A client whose server has gone is only closed (libjack frees what it keeps of it).
    ~JackOutputBuffer() override {
        if (active_ && !IsLost()) jack_.deactivate(client_.get());
    }

    // Registers the ports, starts the client and connects it to the playback ports. False when the
    // server refuses any step but the connection.
    bool Start() {
        ports_[0] = jack_.port_register(client_.get(), "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        ports_[1] = jack_.port_register(client_.get(), "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (!ports_[0] || !ports_[1]) return false;
        if (jack_.set_process_callback(client_.get(), &JackOutputBuffer::Process, this) != 0) return false;
        jack_.on_shutdown(client_.get(), &JackOutputBuffer::Shutdown, this);
        if (jack_.activate(client_.get()) != 0) return false;
        active_ = true;
        // Without physical ports (or when they refuse) the client still runs and its cursor still
        // moves; someone may connect it later.
        const char** playback =
            jack_.get_ports(client_.get(), nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
        if (playback) {
            for (int i = 0; i < 2 && playback[i]; ++i) {
                jack_.connect(client_.get(), jack_.port_name(ports_[i]), playback[i]);
            }
            jack_.free(playback);
        }
        return true;
    }

    std::uint32_t Size() const override { return memory_.Size(); }

    // The server has taken everything before the play cursor; everything from it on may be written.
    bool GetCursors(std::uint32_t& play, std::uint32_t& write) override {
        play = write = play_.load(std::memory_order_acquire);
        return true;
    }
    bool Write(std::uint32_t offset, const void* bytes, std::uint32_t n) override {
        return memory_.Write(offset, bytes, n);
    }
    bool WriteInPlace(std::uint32_t offset, std::uint32_t n,
                      const std::function<void(std::uint8_t*)>& fill) override {
        return memory_.WriteInPlace(offset, n, fill);
    }
    bool Zero(std::uint32_t offset, std::uint32_t n) override { return memory_.Zero(offset, n); }

    bool Play() override {
        playing_.store(true, std::memory_order_release);
        return true;
    }

    // Waits (at most about 100 ms) for a cycle in progress, so the cursor stands still afterwards.
    void Stop() override {
        playing_.store(false, std::memory_order_release);
        for (int i = 0; i < 100 && inCycle_.load(std::memory_order_acquire); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    bool IsPlaying() const override { return playing_.load(std::memory_order_acquire); }

    void SetPlayPosition(std::uint32_t offset) override {
        play_.store(offset % memory_.Size() / kFrameBytes * kFrameBytes, std::memory_order_release);
    }

    // The server ended, or shut the client out: no cycle comes any more.
    bool IsLost() const override { return lost_.load(std::memory_order_acquire); }

private:
    // The server's real-time thread.
    static int Process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<JackOutputBuffer*>(arg);
        auto* left = static_cast<jack_default_audio_sample_t*>(self->jack_.port_get_buffer(self->ports_[0], frames));
        auto* right = static_cast<jack_default_audio_sample_t*>(self->jack_.port_get_buffer(self->ports_[1], frames));
        if (!left || !right) return 0;
        self->inCycle_.store(true, std::memory_order_release);
        if (!self->playing_.load(std::memory_order_acquire)) {
            for (jack_nframes_t i = 0; i < frames; ++i) left[i] = right[i] = 0.0f;
        } else {
            self->Render(left, right, frames);
        }
        self->inCycle_.store(false, std::memory_order_release);
        return 0;
    }

    // libjack's thread, when the server goes away (it ended, or shut the client out).
    static void Shutdown(void* arg) {
        auto* self = static_cast<JackOutputBuffer*>(arg);
        self->lost_.store(true, std::memory_order_release);
        self->inCycle_.store(false, std::memory_order_release);
    }

    void Render(float* left, float* right, std::uint32_t frames) {
        std::uint32_t play = play_.load(std::memory_order_acquire);
        std::uint32_t done = 0;
        while (done < frames) {
            const std::uint32_t n = frames - done < kPieceFrames ? frames - done : kPieceFrames;
            memory_.CopyOut(play, reinterpret_cast<std::uint8_t*>(piece_.data()), n * kFrameBytes);
            for (std::uint32_t i = 0; i < n; ++i) {
                left[done + i] = static_cast<float>(piece_[i * 2]) / 32768.0f;
                right[done + i] = static_cast<float>(piece_[i * 2 + 1]) / 32768.0f;
            }
            play = static_cast<std::uint32_t>((play + static_cast<std::uint64_t>(n) * kFrameBytes) % memory_.Size());
            done += n;
        }
        play_.store(play, std::memory_order_release);
    }

    const JackCalls& jack_;
    ClientHandle client_;
    LoopingMemory memory_;
    jack_port_t* ports_[2] = {nullptr, nullptr};
    bool active_ = false;
    std::vector<std::int16_t> piece_ = std::vector<std::int16_t>(kPieceFrames * 2);
    std::atomic<std::uint32_t> play_{0};
    std::atomic<bool> playing_{false};
    std::atomic<bool> inCycle_{false};
    std::atomic<bool> lost_{false};
};

}  // namespace

const char* JackClientName() { return "kelvaro"; }

std::vector<AudioDevice> ListJackServers() {
    const std::string server = DefaultServerName();
    // Where no server can be listening, libjack is not loaded just to be told so: it would bring
    // Berkeley DB and set up the server's metadata database at every start.
    if (!MayJackServerAnswer(server)) return {};
    if (!OpenClient(server)) return {};
    return {{server, "JACK (" + server + ")"}};
}

std::uint32_t QueryJackCapabilities(const std::string& server) {
    ClientHandle client = OpenClient(server);
    if (!client) return kDefaultCapabilities;
    const jack_nframes_t rate = Jack()->get_sample_rate(client.get());
    for (unsigned i = 0; i < 6; ++i) {
        if (rate == kCapabilityRates[i]) return (1u << i) | (1u << (i + 6));
    }
    return kDefaultCapabilities;
}

std::unique_ptr<OutputBuffer> OpenJackOutputBuffer(const std::string& server, std::uint32_t bytes) {
    if (bytes < kFrameBytes) return nullptr;
    bytes = bytes / kFrameBytes * kFrameBytes;
    ClientHandle client = OpenClient(server);
    if (!client || Jack()->get_sample_rate(client.get()) != kRate) return nullptr;
    auto buffer = std::make_unique<JackOutputBuffer>(*Jack(), std::move(client), bytes);
    if (!buffer->Start()) return nullptr;
    return buffer;
}

}  // namespace platform
