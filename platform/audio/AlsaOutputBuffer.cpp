// The output buffer over an ALSA playback device: a feeder thread copies the looping buffer into
// snd_pcm from the write cursor on and derives the play cursor from the device's delay.

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Thread.h"
#include "platform/audio/LoopingMemory.h"
#include "platform/audio/OutputBuffer.h"

namespace platform {
namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kChannels = 2;
constexpr std::uint32_t kFrameBytes = 4;
// How far the device runs ahead of the listener.
constexpr unsigned kLatencyUs = 100000;
// How long the feeder waits for the device before it looks at its flags again.
constexpr int kWaitMs = 10;

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class AlsaOutputBuffer final : public OutputBuffer {
public:
    AlsaOutputBuffer(PcmHandle pcm, std::uint32_t bytes, snd_pcm_uframes_t deviceFrames)
        : pcm_(std::move(pcm)), memory_(bytes), deviceFrames_(deviceFrames) {}

    ~AlsaOutputBuffer() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        feeder_.Join();
    }

    bool StartFeeder() { return feeder_.Start([this] { Feed(); }, ThreadPriority::Highest); }

    std::uint32_t Size() const override { return memory_.Size(); }

    bool GetCursors(std::uint32_t& play, std::uint32_t& write) override {
        play = play_.load(std::memory_order_acquire);
        write = write_.load(std::memory_order_acquire);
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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (failed_) return false;
            wantPlaying_ = true;
            // A starting device takes its whole buffer at once: the bytes up to there are on their
            // way already, so nothing is written there that would never be heard.
            if (!devicePlaying_) write_.store(PrefillEnd(), std::memory_order_release);
        }
        wake_.notify_all();
        return true;
    }

    // Waits until the feeder has stopped the device, so the play cursor stands still afterwards.
    void Stop() override {
        std::unique_lock<std::mutex> lock(mutex_);
        wantPlaying_ = false;
        wake_.notify_all();
        wake_.wait(lock, [this] { return !devicePlaying_ || quit_ || failed_; });
    }

    bool IsPlaying() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return wantPlaying_;
    }

    bool IsLost() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return failed_;
    }

    void SetPlayPosition(std::uint32_t offset) override {
        std::lock_guard<std::mutex> lock(mutex_);
        offset = offset % memory_.Size() / kFrameBytes * kFrameBytes;
        pendingPosition_ = offset;
        if (!devicePlaying_) {
            play_.store(offset, std::memory_order_release);
            write_.store(offset, std::memory_order_release);
        }
    }

private:
    // The feeder thread.
    void Feed() {
        std::vector<std::uint8_t> chunk;
        std::uint32_t feed = 0;          // the next buffer byte to hand to the device
        std::uint64_t framesFed = 0;     // since the device started
        std::int64_t startMs = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (devicePlaying_ && !wantPlaying_) {
                    snd_pcm_drop(pcm_.get());
                    devicePlaying_ = false;
                    write_.store(play_.load(std::memory_order_acquire), std::memory_order_release);
                    wake_.notify_all();
                }
                wake_.wait(lock, [this] { return quit_ || wantPlaying_; });
                if (quit_) {
                    if (devicePlaying_) snd_pcm_drop(pcm_.get());
                    devicePlaying_ = false;
                    wake_.notify_all();
                    return;
                }
                if (pendingPosition_ != kNoPosition && !devicePlaying_) {
                    play_.store(pendingPosition_, std::memory_order_release);
                    pendingPosition_ = kNoPosition;
                }
                if (!devicePlaying_) {
                    if (snd_pcm_prepare(pcm_.get()) < 0) {
                        failed_ = true;
                        wantPlaying_ = false;
                        wake_.notify_all();
                        continue;
                    }
                    devicePlaying_ = true;
                    feed = play_.load(std::memory_order_acquire);
                    write_.store(PrefillEnd(), std::memory_order_release);
                    framesFed = 0;
                    startMs = SteadyMs();
                }
            }
            FeedOnce(chunk, feed, framesFed, startMs);
        }
    }

    // One pass of the feeder while the device plays: as many frames as it takes now and the clock
    // allows, then the cursors.
    void FeedOnce(std::vector<std::uint8_t>& chunk, std::uint32_t& feed, std::uint64_t& framesFed,
                  std::int64_t startMs) {
        snd_pcm_t* pcm = pcm_.get();
        snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm);
        if (avail < 0) {
            Recover(static_cast<int>(avail));
            return;
        }
        // A device that takes everything at once (a file, the null device) is paced by the clock:
        // never more than its own buffer, plus a thousandth for clock drift, ahead of real time.
        const std::int64_t elapsed = SteadyMs() - startMs;
        const std::uint64_t allowed =
            static_cast<std::uint64_t>(elapsed) * kRate / 1000 + deviceFrames_ + static_cast<std::uint64_t>(elapsed) * kRate / 1000000;
        std::uint64_t frames = static_cast<std::uint64_t>(avail);
        if (allowed <= framesFed) {
            frames = 0;
        } else if (frames > allowed - framesFed) {
            frames = allowed - framesFed;
        }
        const std::uint32_t toEnd = (memory_.Size() - feed) / kFrameBytes;
        if (frames > toEnd) frames = toEnd;
        if (frames == 0) {
            if (static_cast<std::uint64_t>(avail) > 0 && allowed <= framesFed) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            } else if (snd_pcm_wait(pcm, kWaitMs) < 0) {
                Recover(-EPIPE);
            }
            UpdatePlayCursor(feed, framesFed);
            return;
        }
        chunk.resize(frames * kFrameBytes);
        memory_.CopyOut(feed, chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, chunk.data(), frames);
        if (written < 0) {
            Recover(static_cast<int>(written));
            return;
        }
        feed = static_cast<std::uint32_t>((feed + static_cast<std::uint64_t>(written) * kFrameBytes) % memory_.Size());
        framesFed += static_cast<std::uint64_t>(written);
        write_.store(feed, std::memory_order_release);
        UpdatePlayCursor(feed, framesFed);
    }

    // Caller holds mutex_, device not playing. Where the write cursor stands once the starting
    // device has taken its buffer: the device's buffer ahead of the play cursor (at most the
    // looping buffer less one frame).
    std::uint32_t PrefillEnd() const {
        const std::uint64_t size = memory_.Size();
        const std::uint64_t ahead = std::min<std::uint64_t>(static_cast<std::uint64_t>(deviceFrames_) * kFrameBytes, size - kFrameBytes);
        const std::uint64_t play = pendingPosition_ != kNoPosition ? pendingPosition_ : play_.load(std::memory_order_acquire);
        return static_cast<std::uint32_t>((play + ahead) % size);
    }

    // The play cursor lies the device's delay behind what was fed.
    void UpdatePlayCursor(std::uint32_t feed, std::uint64_t framesFed) {
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm_.get(), &delay) < 0) delay = 0;
        if (delay < 0) delay = 0;
        std::uint64_t back = static_cast<std::uint64_t>(delay);
        if (back > framesFed) back = framesFed;
        const std::uint64_t size = memory_.Size();
        const std::uint64_t backBytes = (back * kFrameBytes) % size;
        play_.store(static_cast<std::uint32_t>((feed + size - backBytes) % size), std::memory_order_release);
    }

    // Under-runs and suspends restart the device. Anything else is the device's loss (unplugged,
    // its server or the reader of its pipe gone: a file device's later writes may pass again, but
    // go nowhere): it is stopped and plays no more.
    void Recover(int error) {
        if (snd_pcm_recover(pcm_.get(), error, 1) >= 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        wantPlaying_ = false;
        wake_.notify_all();
    }

    static constexpr std::uint32_t kNoPosition = UINT32_MAX;

    PcmHandle pcm_;
    LoopingMemory memory_;
    snd_pcm_uframes_t deviceFrames_;
    Thread feeder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool wantPlaying_ = false;
    bool devicePlaying_ = false;
    bool failed_ = false;  // the device refused to start, or was lost
    std::uint32_t pendingPosition_ = kNoPosition;
    std::atomic<std::uint32_t> play_{0};
    std::atomic<std::uint32_t> write_{0};
};

// ALSA prints its own complaints to standard error; a device that does not open is reported by
// the caller in one line instead.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<OutputBuffer> OpenAlsaOutputBuffer(const std::string& id, std::uint32_t bytes) {
    if (bytes < kFrameBytes) return nullptr;
    bytes = bytes / kFrameBytes * kFrameBytes;
    snd_lib_error_set_handler(QuietAlsaErrors);
    snd_pcm_t* raw = nullptr;
    if (snd_pcm_open(&raw, id.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0 || !raw) return nullptr;
    PcmHandle pcm(raw);
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, kChannels, kRate, 1,
                           kLatencyUs) < 0) {
        return nullptr;
    }
    snd_pcm_uframes_t bufferFrames = 0, periodFrames = 0;
    if (snd_pcm_get_params(pcm.get(), &bufferFrames, &periodFrames) < 0) bufferFrames = kRate / 10;
    auto buffer = std::make_unique<AlsaOutputBuffer>(std::move(pcm), bytes, bufferFrames);
    if (!buffer->StartFeeder()) return nullptr;
    return buffer;
}

std::vector<AudioDevice> ListAudioDevices() {
    std::vector<AudioDevice> devices{{"default", "default"}};
    snd_lib_error_set_handler(QuietAlsaErrors);
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return devices;
    for (void** hint = hints; *hint; ++hint) {
        char* name = snd_device_name_get_hint(*hint, "NAME");
        char* io = snd_device_name_get_hint(*hint, "IOID");
        char* desc = snd_device_name_get_hint(*hint, "DESC");
        const bool output = !io || std::string(io) == "Output";
        if (name && output && std::string(name) != "default" && std::string(name) != "null") {
            std::string shown = desc ? desc : name;
            for (char& c : shown) {
                if (c == '\n') c = ' ';
            }
            devices.push_back({name, shown});
        }
        std::free(name);
        std::free(io);
        std::free(desc);
    }
    snd_device_name_free_hint(hints);
    return devices;
}

}  // namespace platform
