#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class OutputBuffer;
}

// The output device list and the facade that opens one entry and forwards start, pause, fade,
// stop and close to it. The list holds four types, in this order: the shared ALSA devices
// (DirectSound's place; "default" first), the sound cards' hardware devices opened directly
// (kernel streaming), the JACK server when one runs (ASIO's place), and the hardware devices
// again for exclusive use (WASAPI's place). A type that has no device here lists nothing.
//
// Every type opens as a looping buffer driven by the block output (DsOutput.h), so every type
// plays, fades, reports its play time and drains alike. When the chosen device does not open, the
// facade opens a clock-paced null output instead, so tracks still take their time and end.
//
// Player thread, except the queries (any thread).

enum class OutputType : std::int32_t { None = 0, DirectSound = 1, KernelStreaming = 2, Asio = 3, WasapiExclusive = 4 };

struct OutputDevice {
    OutputType type = OutputType::None;
    std::u16string name;
    std::u16string id;
    // The entry's index among the entries of its type.
    std::int32_t typeIndex = 0;
};

// Enumerates every type afresh (EnumerateOutputDevices keeps the first answer). Any thread.
std::vector<OutputDevice> BuildOutputDeviceList();

// Builds the list once (later calls return the count without looking again).
int EnumerateOutputDevices();
// Tests: the next EnumerateOutputDevices looks again. While no device is open.
void ForgetOutputDevicesForTesting();
// The entry, or null out of range.
const OutputDevice* GetOutputDevice(int index);
// Closes what is open, then opens the entry (the null output when it does not open, or when the
// index is out of range). True when a device, real or null, is open; the open type is then the
// entry's (DirectSound for the null output).
bool OpenOutputDevice(int index);
void CloseOutputDevices();
OutputType GetOutputType();
// True while the open device is the null output.
bool IsNullOutputOpen();
// The index of the open entry, -1 when none (or the null output stands in for it).
int GetOpenOutputIndex();

// The user's choice of device (the options window, the settings' "output"): the entry of that
// type and id is the one the player thread opens; an empty id, or one no longer listed, means
// entry 0. Any thread.
void SetChosenOutputDevice(OutputType type, std::u16string_view id);
// The chosen entry's index in the list (built when needed); 0 when it is not listed. Any thread.
int ChosenOutputIndex();
// True once after the choice changed (the player thread then reopens the output). Any thread.
bool TakeOutputDeviceChange();
// Whether a change waits to be taken (it stays). Any thread.
bool IsOutputDeviceChangePending();
// Closes the open device and opens the chosen one, started again when it was started: what
// plays goes on through the new device. Player thread.
void ReopenChosenOutputDevice();
// A device lost while it played (its server ended, its writes fail for good) is handled as a
// device that does not open: the output replaces it at once by the null output, which plays on
// from the same place, so the track and the list go on and end in their time (DsOutput.h). The
// player thread takes the replacement here: the loss is logged once and the null output counts
// as open. Player thread.
void TakeLostOutputDevice();
// Whether a replacement waits to be taken. Any thread.
bool IsOutputDeviceLossPending();
// At the start of a track: while the null output stands in for a lost device, the chosen device
// is opened again, and takes over (started when the output was) once it opens; it is said in the
// log then, and not while it still does not open. The open runs on a thread of its own, since it
// may wait for ever (a FIFO device without a reader): the track waits for it at most a second,
// and an open that takes longer is taken up by a later track. Player thread.
void RetryLostOutputDevice();

void StartOutput();
// Stops the device without clearing it.
void PauseOutput();
// Asks the output to fade out what is queued; with `fadeIn` the audio that follows fades in even
// when nothing was queued (it starts in the middle of a sound).
void FadeOutOutput(bool fadeIn = false);
// PauseOutput, then back to the start with every block cleared.
void StopOutput();
bool IsOutputDrained();

// The capabilities of an entry: bit i = 16-bit stereo at 44100, 48000, 88200, 96000, 176400,
// 192000 Hz (i = 0..5), bit i + 6 = 24-bit stereo there; 2 (16-bit at 48000 Hz) when the query
// finds nothing or the index is out of range. A device that is open here answers 2 too (it is
// busy): see ProbeFirstDeviceCaps.
std::uint32_t QueryOutputDeviceCaps(int index);
// Closes the open device, queries entry 0, then opens the previously open entry again (and starts
// it when it was started). Player thread.
std::uint32_t ProbeFirstDeviceCaps();

// Tests and the probe: OpenOutputDevice takes its buffer from this function instead of ALSA (an
// empty function restores ALSA). Set it on the thread that opens the device, before it opens.
using OutputBufferFactory = std::function<std::unique_ptr<platform::OutputBuffer>(std::uint32_t bytes)>;
void SetOutputBufferFactory(OutputBufferFactory factory);
