#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class OutputBuffer;
}

// The output device list and the facade that opens one entry and forwards start, pause, fade,
// stop and close to it. Every entry here is of the looping-buffer type (DirectSound, played
// through ALSA); the device named "default" comes first. When the chosen device does not open,
// the facade opens a clock-paced null output instead, so tracks still take their time and end.
//
// Player thread, except the queries (any thread).

enum class OutputType : std::int32_t { None = 0, DirectSound = 1, KernelStreaming = 2, Asio = 3, WasapiExclusive = 4 };

struct OutputDevice {
    OutputType type = OutputType::None;
    std::u16string name;
    std::u16string id;
};

// Builds the list once (later calls return the count without looking again).
int EnumerateOutputDevices();
// The entry, or null out of range.
const OutputDevice* GetOutputDevice(int index);
// Closes what is open, then opens the entry (the null output when it does not open, or when the
// index is out of range). True when a device, real or null, is open.
bool OpenOutputDevice(int index);
void CloseOutputDevices();
OutputType GetOutputType();
// True while the open device is the null output.
bool IsNullOutputOpen();

void StartOutput();
// Stops the device without clearing it.
void PauseOutput();
// Asks the output to fade out what is queued.
void FadeOutOutput();
// PauseOutput, then back to the start with every block cleared.
void StopOutput();
bool IsOutputDrained();

// Tests and the probe: OpenOutputDevice takes its buffer from this function instead of ALSA (an
// empty function restores ALSA). Set it on the thread that opens the device, before it opens.
using OutputBufferFactory = std::function<std::unique_ptr<platform::OutputBuffer>(std::uint32_t bytes)>;
void SetOutputBufferFactory(OutputBufferFactory factory);
