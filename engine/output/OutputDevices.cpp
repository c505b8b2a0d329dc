#include "engine/output/OutputDevices.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "engine/output/DsOutput.h"
#include "engine/pcm/PcmFormat.h"
#include "platform/CrashHandler.h"
#include "platform/audio/OutputBuffer.h"
#include "platform/audio/OutputTypes.h"

namespace {

struct Facade {
    std::mutex mutex;  // the list and the factory
    std::vector<OutputDevice> devices;
    bool enumerated = false;
    OutputBufferFactory factory;
    std::atomic<OutputType> openType{OutputType::None};
    std::atomic<int> openIndex{-1};
    std::atomic<bool> nullOpen{false};
    std::atomic<bool> started{false};
    // The entry whose device was lost while it played, while the null output stands in for it.
    std::atomic<int> lostIndex{-1};
    // The user's choice, under the mutex, and whether the player thread has yet to take it.
    OutputType chosenType = OutputType::None;
    std::u16string chosenId;
    std::atomic<bool> choiceChanged{false};
};

Facade& State() {
    static Facade facade;
    return facade;
}

std::uint32_t BufferBytes() {
    const PcmFormat f = GetOutputFormat();
    const std::uint32_t blockBytes = static_cast<std::uint32_t>(f.rate * f.FrameBytes()) * kOutputBlockMs / 1000;
    return GetOutputBufferMs() / kOutputBlockMs * blockBytes;
}

void AppendType(std::vector<OutputDevice>& list, OutputType type, const std::vector<platform::AudioDevice>& devices) {
    std::int32_t index = 0;
    for (const platform::AudioDevice& device : devices) {
        list.push_back({type, Utf8ToWide(device.name), Utf8ToWide(device.id), index++});
    }
}

// The buffer of an entry's type; null when the device does not open.
std::unique_ptr<platform::OutputBuffer> OpenEntry(const OutputDevice& device, std::uint32_t bytes) {
    const std::string id = WideToUtf8(device.id);
    switch (device.type) {
        case OutputType::DirectSound:
        case OutputType::KernelStreaming:
        case OutputType::WasapiExclusive:
            return platform::OpenAlsaOutputBuffer(id, bytes);
        case OutputType::Asio:
            return platform::OpenJackOutputBuffer(id, bytes);
        case OutputType::None:
            break;
    }
    return nullptr;
}

}  // namespace

std::vector<OutputDevice> BuildOutputDeviceList() {
    std::vector<OutputDevice> list;
    AppendType(list, OutputType::DirectSound, platform::ListAudioDevices());
    const std::vector<platform::AudioDevice> hardware = platform::ListAlsaHardwareDevices();
    AppendType(list, OutputType::KernelStreaming, hardware);
    AppendType(list, OutputType::Asio, platform::ListJackServers());
    AppendType(list, OutputType::WasapiExclusive, hardware);
    return list;
}

int EnumerateOutputDevices() {
    Facade& facade = State();
    std::lock_guard<std::mutex> lock(facade.mutex);
    if (!facade.enumerated) {
        facade.enumerated = true;
        facade.devices = BuildOutputDeviceList();
    }
    return static_cast<int>(facade.devices.size());
}

void ForgetOutputDevicesForTesting() {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().enumerated = false;
    State().devices.clear();
}

const OutputDevice* GetOutputDevice(int index) {
    Facade& facade = State();
    std::lock_guard<std::mutex> lock(facade.mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= facade.devices.size()) return nullptr;
    return &facade.devices[static_cast<std::size_t>(index)];
}

void SetOutputBufferFactory(OutputBufferFactory factory) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().factory = std::move(factory);
}

namespace {

// Caller holds the facade's mutex. The entry's buffer (the factory's, when one is set); null when
// it does not open. `name` and `type` tell the entry.
std::unique_ptr<platform::OutputBuffer> OpenBufferOf(int index, std::uint32_t bytes, std::string& name,
                                                     OutputType& type) {
    Facade& facade = State();
    if (facade.factory) return facade.factory(bytes);
    if (index < 0 || static_cast<std::size_t>(index) >= facade.devices.size()) return nullptr;
    const OutputDevice& device = facade.devices[static_cast<std::size_t>(index)];
    name = WideToUtf8(device.id);
    type = device.type;
    return OpenEntry(device, bytes);
}

// Hands the block output the buffer of entry `index` (null: the null output, of type
// DirectSound). False when the block output refused it.
bool InstallBuffer(std::unique_ptr<platform::OutputBuffer> buffer, int index, OutputType type) {
    Facade& facade = State();
    const bool isNull = !buffer;
    if (isNull) {
        buffer = platform::CreateNullOutputBuffer(BufferBytes());
        type = OutputType::DirectSound;
    }
    if (!DsOpen(std::move(buffer))) return false;
    facade.openType.store(type);
    facade.openIndex.store(isNull ? -1 : index);
    facade.nullOpen.store(isNull);
    return true;
}

// The shown id of an entry, for the log.
std::string DeviceIdOf(int index) {
    const OutputDevice* device = GetOutputDevice(index);
    return device ? WideToUtf8(device->id) : std::string("(none)");
}

// The open of a lost device tried again, on a thread of its own: an open may wait for ever (a
// FIFO device waits for a reader), and the player thread must not. The thread fills this in and
// ends; whoever still holds it then takes the buffer, or drops it.
struct RetryOpen {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;  // under the mutex, as the two below
    std::unique_ptr<platform::OutputBuffer> buffer;
    OutputType type = OutputType::DirectSound;
};
// The retry under way. Player thread.
std::shared_ptr<RetryOpen>& PendingRetry() {
    // Never destroyed: what a retry opened is not closed from under the process's exit.
    static auto* retry = new std::shared_ptr<RetryOpen>;
    return *retry;
}
// How long the start of a track waits for the retry it begins; a retry that takes longer is
// looked at again by the next track.
constexpr int kRetryWaitMs = 1000;

// Starts the retry of entry `index`; false when no thread could be had.
bool StartRetry(int index) {
    auto retry = std::make_shared<RetryOpen>();
    OutputDevice device;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().factory || index < 0 || static_cast<std::size_t>(index) >= State().devices.size()) {
            // The factory is asked on the thread that opens (tests set it there).
            std::string name;
            retry->buffer = OpenBufferOf(index, BufferBytes(), name, retry->type);
            retry->done = true;
            PendingRetry() = retry;
            return true;
        }
        device = State().devices[static_cast<std::size_t>(index)];
    }
    try {
        std::thread([retry, device, bytes = BufferBytes()] {
            platform::PrepareThreadForCrashes();
            std::unique_ptr<platform::OutputBuffer> buffer = OpenEntry(device, bytes);
            std::lock_guard<std::mutex> lock(retry->mutex);
            retry->buffer = std::move(buffer);
            retry->type = device.type;
            retry->done = true;
            retry->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    PendingRetry() = retry;
    return true;
}

}  // namespace

bool OpenOutputDevice(int index) {
    CloseOutputDevices();
    State().lostIndex.store(-1);
    const std::uint32_t bytes = BufferBytes();
    std::unique_ptr<platform::OutputBuffer> buffer;
    std::string name;
    OutputType type = OutputType::DirectSound;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        buffer = OpenBufferOf(index, bytes, name, type);
    }
    if (!buffer) {
        LogLine("the sound device %s does not open; playing into nothing",
                name.empty() ? "(none)" : name.c_str());
    }
    return InstallBuffer(std::move(buffer), index, type);
}

void CloseOutputDevices() {
    DsClose();
    // A retry still under way is dropped, with what it opens.
    PendingRetry().reset();
    State().started.store(false);
    State().openType.store(OutputType::None);
    State().openIndex.store(-1);
    State().nullOpen.store(false);
}

void TakeLostOutputDevice() {
    if (!DsTakeLostDevice()) return;
    Facade& facade = State();
    const int index = facade.openIndex.exchange(-1);
    facade.nullOpen.store(true);
    facade.openType.store(OutputType::DirectSound);
    if (index < 0) return;
    facade.lostIndex.store(index);
    LogLine("the sound device %s was lost; playing into nothing", DeviceIdOf(index).c_str());
}

bool IsOutputDeviceLossPending() { return DsIsDeviceLossPending(); }

void RetryLostOutputDevice() {
    TakeLostOutputDevice();
    Facade& facade = State();
    if (facade.lostIndex.load() < 0) return;
    const int index = ChosenOutputIndex();
    // A retry begun now is waited for a moment; one begun at an earlier track is only looked at.
    const bool fresh = !PendingRetry();
    if (fresh && !StartRetry(index)) return;
    const std::shared_ptr<RetryOpen> retry = PendingRetry();
    std::unique_ptr<platform::OutputBuffer> buffer;
    OutputType type = OutputType::DirectSound;
    {
        std::unique_lock<std::mutex> lock(retry->mutex);
        retry->finished.wait_for(lock, std::chrono::milliseconds(fresh ? kRetryWaitMs : 0),
                                 [&retry] { return retry->done; });
        if (!retry->done) return;
        buffer = std::move(retry->buffer);
        type = retry->type;
    }
    PendingRetry().reset();
    // Still not there: the null output plays on, and the next track tries again.
    if (!buffer) return;
    const bool wasStarted = facade.started.load();
    CloseOutputDevices();
    if (!InstallBuffer(std::move(buffer), index, type)) return;
    facade.lostIndex.store(-1);
    LogLine("the sound device %s plays again", DeviceIdOf(index).c_str());
    if (wasStarted) StartOutput();
}

OutputType GetOutputType() { return State().openType.load(); }
bool IsNullOutputOpen() { return State().nullOpen.load(); }
int GetOpenOutputIndex() { return State().openIndex.load(); }

void SetChosenOutputDevice(OutputType type, std::u16string_view id) {
    Facade& facade = State();
    {
        std::lock_guard<std::mutex> lock(facade.mutex);
        if (facade.chosenType == type && facade.chosenId == id) return;
        facade.chosenType = type;
        facade.chosenId.assign(id);
    }
    facade.choiceChanged.store(true);
}

int ChosenOutputIndex() {
    EnumerateOutputDevices();
    Facade& facade = State();
    std::lock_guard<std::mutex> lock(facade.mutex);
    if (facade.chosenId.empty()) return 0;
    for (std::size_t i = 0; i < facade.devices.size(); ++i) {
        const OutputDevice& device = facade.devices[i];
        if (device.type == facade.chosenType && device.id == facade.chosenId) return static_cast<int>(i);
    }
    return 0;
}

bool TakeOutputDeviceChange() { return State().choiceChanged.exchange(false); }
bool IsOutputDeviceChangePending() { return State().choiceChanged.load(); }

void ReopenChosenOutputDevice() {
    const bool wasStarted = State().started.load();
    OpenOutputDevice(ChosenOutputIndex());
    if (wasStarted) StartOutput();
}

// Every type plays through the block output, so each operation goes there whatever the type.
void StartOutput() {
    if (GetOutputType() != OutputType::None && DsStart()) State().started.store(true);
}

void PauseOutput() {
    if (GetOutputType() != OutputType::None) DsStop();
    State().started.store(false);
}

void FadeOutOutput(bool fadeIn) {
    if (GetOutputType() != OutputType::None) DsRequestFadeOut(fadeIn);
}

void StopOutput() {
    if (GetOutputType() == OutputType::None) return;
    PauseOutput();
    DsReset();
}

bool IsOutputDrained() { return GetOutputType() != OutputType::None ? DsIsDrained() : true; }

std::uint32_t QueryOutputDeviceCaps(int index) {
    OutputDevice device;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (index < 0 || static_cast<std::size_t>(index) >= State().devices.size()) return platform::kDefaultCapabilities;
        device = State().devices[static_cast<std::size_t>(index)];
    }
    const std::string id = WideToUtf8(device.id);
    switch (device.type) {
        case OutputType::DirectSound:
        case OutputType::KernelStreaming:
        case OutputType::WasapiExclusive:
            return platform::QueryAlsaCapabilities(id);
        case OutputType::Asio:
            return platform::QueryJackCapabilities(id);
        case OutputType::None:
            break;
    }
    return platform::kDefaultCapabilities;
}

std::uint32_t ProbeFirstDeviceCaps() {
    const int previous = GetOpenOutputIndex();
    const bool wasOpen = GetOutputType() != OutputType::None;
    const bool wasStarted = State().started.load();
    CloseOutputDevices();
    const std::uint32_t caps = QueryOutputDeviceCaps(0);
    if (wasOpen) {
        OpenOutputDevice(previous);
        if (wasStarted) StartOutput();
    }
    return caps;
}
