#pragma once

#include <string>

namespace platform {

// Whether a JACK server named `server` may answer a client of this user, told from the sockets
// such a server listens on, without loading libjack: a jackd2 request socket in `socketFolder`
// ("jack_<server>_<uid>_0", or "jack_<server>_0" for a server open to every user), a jackd1
// server folder ("jack-<uid>/<server>" there, or under $JACK_TMPDIR), or a PipeWire socket
// ($PIPEWIRE_REMOTE, else "pipewire-0", in $PIPEWIRE_RUNTIME_DIR or $XDG_RUNTIME_DIR), as
// PipeWire serves JACK clients through a libjack of its own. False only where no client could
// connect. Any thread; reads the file system and the environment, nothing else.
bool MayJackServerAnswer(const std::string& server, const std::string& socketFolder = "/dev/shm");

}  // namespace platform
