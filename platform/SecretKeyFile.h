#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// The data key of the secret protection, kept in a file of the user's own (see SecretProtection.h).
using SecretKey = std::array<std::uint8_t, 32>;

enum class KeyFileResult {
    Ok,
    Missing,  // no file at the path
    Damaged,  // something is there but it is not a 32-byte regular file of ours, or cannot be read
};

// Reads the key. A key file open to group or others is made 0600 first. Any thread.
KeyFileResult ReadSecretKeyFile(const std::string& path, SecretKey& key);

// Reads the key, or makes a new random one when there is no file: the folder is made (0700, with
// its parents), the key is written to a 0600 temporary file, flushed, and linked into place, so
// that two processes racing here both end up with the one key that won. Any thread.
KeyFileResult ReadOrCreateSecretKeyFile(const std::string& path, SecretKey& key);

}  // namespace platform
