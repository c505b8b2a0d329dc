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
// runs: one entry whose id is the server's name. Empty otherwise; never starts a server. libjack is
// loaded for the question only where such a server may be listening (MayJackServerAnswer).
std::vector<AudioDevice> ListJackServers();

// A buffer played by a JACK client of the server `server` with two output ports, connected to the
// server's first two physical playback ports when it has them. The server must run at 48000 Hz.
// The play cursor moves as the server's process cycle takes frames; a server that ends, or shuts
// the client out, leaves the buffer lost. Null when the server does not answer, runs at another
// rate, or refuses the client or its ports.
std::unique_ptr<OutputBuffer> OpenJackOutputBuffer(const std::string& server, std::uint32_t bytes);

// The client name OpenJackOutputBuffer registers ("kelvaro"); its ports are "out_1" and "out_2".
const char* JackClientName();

}  // namespace platform

namespace platform {

// The rates a device's capabilities are told for, in bit order.
inline constexpr unsigned kCapabilityRates[6] = {44100, 48000, 88200, 96000, 176400, 192000};
// What a capability query answers when it finds nothing: 16-bit stereo at 48000 Hz.
inline constexpr std::uint32_t kDefaultCapabilities = 2;

// Bit i: the ALSA device takes 16-bit stereo at kCapabilityRates[i]; bit i + 6: 24-bit stereo.
// Opens the device for the query (a busy or absent device answers kDefaultCapabilities).
std::uint32_t QueryAlsaCapabilities(const std::string& id);
// The JACK server's one rate, as bit i and bit i + 6 (its ports take any sample width);
// kDefaultCapabilities when it does not answer or runs at a rate outside the table.
std::uint32_t QueryJackCapabilities(const std::string& server);

}  // namespace platform
