#include "engine/output/OutputDevices.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "engine/output/DsOutput.h"
#include "engine/pcm/PcmFormat.h"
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

bool OpenOutputDevice(int index) {
    CloseOutputDevices();
    Facade& facade = State();
    const std::uint32_t bytes = BufferBytes();
    std::unique_ptr<platform::OutputBuffer> buffer;
    std::string name;
    OutputType type = OutputType::DirectSound;
    {
        std::lock_guard<std::mutex> lock(facade.mutex);
        if (facade.factory) {
            buffer = facade.factory(bytes);
        } else if (index >= 0 && static_cast<std::size_t>(index) < facade.devices.size()) {
            const OutputDevice& device = facade.devices[static_cast<std::size_t>(index)];
            name = WideToUtf8(device.id);
            type = device.type;
            buffer = OpenEntry(device, bytes);
        }
    }
    bool isNull = false;
    if (!buffer) {
        LogLine("the sound device %s does not open; playing into nothing", name.empty() ? "(none)" : name.c_str());
        buffer = platform::CreateNullOutputBuffer(bytes);
        isNull = true;
        type = OutputType::DirectSound;
    }
    if (!DsOpen(std::move(buffer))) return false;
    facade.openType.store(type);
    facade.openIndex.store(isNull ? -1 : index);
    facade.nullOpen.store(isNull);
    return true;
}

void CloseOutputDevices() {
    DsClose();
    State().started.store(false);
    State().openType.store(OutputType::None);
    State().openIndex.store(-1);
    State().nullOpen.store(false);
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
