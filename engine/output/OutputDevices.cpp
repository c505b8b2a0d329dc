#include "engine/output/OutputDevices.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "engine/output/DsOutput.h"
#include "engine/pcm/PcmFormat.h"
#include "platform/audio/OutputBuffer.h"

namespace {

struct Facade {
    std::mutex mutex;  // the list and the factory
    std::vector<OutputDevice> devices;
    bool enumerated = false;
    OutputBufferFactory factory;
    std::atomic<OutputType> openType{OutputType::None};
    std::atomic<int> openIndex{-1};
    std::atomic<bool> nullOpen{false};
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

}  // namespace

int EnumerateOutputDevices() {
    Facade& facade = State();
    std::lock_guard<std::mutex> lock(facade.mutex);
    if (!facade.enumerated) {
        facade.enumerated = true;
        for (const platform::AudioDevice& device : platform::ListAudioDevices()) {
            facade.devices.push_back({OutputType::DirectSound, Utf8ToWide(device.name), Utf8ToWide(device.id)});
        }
    }
    return static_cast<int>(facade.devices.size());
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
    {
        std::lock_guard<std::mutex> lock(facade.mutex);
        if (facade.factory) {
            buffer = facade.factory(bytes);
        } else if (index >= 0 && static_cast<std::size_t>(index) < facade.devices.size()) {
            name = WideToUtf8(facade.devices[static_cast<std::size_t>(index)].id);
            buffer = platform::OpenAlsaOutputBuffer(name, bytes);
        }
    }
    bool isNull = false;
    if (!buffer) {
        LogLine("the sound device %s does not open; playing into nothing", name.empty() ? "(none)" : name.c_str());
        buffer = platform::CreateNullOutputBuffer(bytes);
        isNull = true;
    }
    if (!DsOpen(std::move(buffer))) return false;
    facade.openType.store(OutputType::DirectSound);
    facade.openIndex.store(index);
    facade.nullOpen.store(isNull);
    return true;
}

void CloseOutputDevices() {
    DsClose();
    State().openType.store(OutputType::None);
    State().openIndex.store(-1);
    State().nullOpen.store(false);
}

OutputType GetOutputType() { return State().openType.load(); }
bool IsNullOutputOpen() { return State().nullOpen.load(); }

void StartOutput() {
    if (GetOutputType() == OutputType::DirectSound) DsStart();
}

void PauseOutput() {
    if (GetOutputType() == OutputType::DirectSound) DsStop();
}

void FadeOutOutput() {
    if (GetOutputType() == OutputType::DirectSound) DsRequestFadeOut();
}

void StopOutput() {
    if (GetOutputType() != OutputType::DirectSound) return;
    PauseOutput();
    DsReset();
}

bool IsOutputDrained() { return GetOutputType() == OutputType::DirectSound ? DsIsDrained() : true; }
