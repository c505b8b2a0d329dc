#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/OutputBuffer.h"

namespace platform {

// The device types beside the shared ALSA devices of OutputBuffer.h. Each opens as the same kind
// of looping buffer in the output format (48000 Hz, 2 channels, 16-bit), so the engine drives them
// all alike.

// The sound cards' playback devices as ALSA "hw:CARD,DEV" names, opened directly (no mixing, no
// conversion: the device must take the output format itself). Empty when there is no card. Open
// one with OpenAlsaOutputBuffer.
std::vector<AudioDevice> ListAlsaHardwareDevices();

// The JACK server this process would talk to ($JACK_DEFAULT_SERVER, else "default"), when one
// runs: one entry whose id is the server's name. Empty otherwise; never starts a server.
std::vector<AudioDevice> ListJackServers();

// A buffer played by a JACK client of the server `server` with two output ports, connected to the
// server's first two physical playback ports when it has them. The server must run at 48000 Hz.
// The play cursor moves as the server's process cycle takes frames. Null when the server does not
// answer, runs at another rate, or refuses the client or its ports.
std::unique_ptr<OutputBuffer> OpenJackOutputBuffer(const std::string& server, std::uint32_t bytes);

// The client name OpenJackOutputBuffer registers ("kelvaro"); its ports are "out_1" and "out_2".
const char* JackClientName();

}  // namespace platform
