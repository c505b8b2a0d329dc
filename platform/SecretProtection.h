#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Protection of small secrets (the remembered login, the proxy password) for this user: the sealed
// form can be opened again by this user on this machine only, and a change to it is detected.
//
// A secret is sealed with libsodium's secretbox (XSalsa20-Poly1305) under a 32-byte data key. The
// data key comes from the desktop's Secret Service (through libsecret) when one answers on the
// session bus within a short time-out; otherwise from a key file of the user's own: mode 0600 in a
// 0700 folder, by default "SECRET.KEY" in the program's folder of the user's data folder
// (UserDataFolder() + "KELVARO/"). That folder belongs to the user, not to the data root: a data
// root that is copied or moved (a chosen or portable folder) does not carry the key along.
//
// The sealed form: "KS", a format byte (1), the key source (1 key file, 2 Secret Service), the
// 24-byte nonce, then the box (16-byte tag and the encrypted bytes). A sealed secret names the key
// it needs, so one sealed with the key file opens when a Secret Service appears later.
//
// Every function may be called from any thread; the keys are fetched once and kept under a lock.

// Where the data key may come from.
enum class SecretKeySource {
    Automatic,    // the Secret Service when it answers, else the key file
    KeyFileOnly,  // never ask the Secret Service (tests; machines without a desktop session)
};

// Chooses the key source and the key file (empty: the default path), and forgets any key fetched
// so far. Called before the first Protect or Unprotect (the start-up, or a test).
void ConfigureSecretProtection(SecretKeySource source, const std::string& keyFilePath = "");

// The longest secret ProtectSecret takes, and so the longest sealed form UnprotectSecret opens.
constexpr std::size_t kMaxSecretSize = 1 << 20;

// The size of the sealed form of a secret of `plainSize` bytes.
constexpr std::size_t kSealedOverhead = 4 + 24 + 16;

// Seals `plain` into `sealed`. False (sealed left empty) when the secret is too long or no data
// key can be had: the key file cannot be made, or it is there but damaged (it is never replaced,
// since what was sealed with it would be lost).
bool ProtectSecret(std::string_view plain, std::string& sealed);

enum class UnprotectResult {
    Ok,
    NotSealed,       // not this form at all (too short, another header, too long)
    Damaged,         // the form is right but the bytes do not open with the key: changed or foreign
    KeyUnavailable,  // the key it names cannot be had now (Secret Service absent, key file missing)
};

// Opens a sealed secret into `plain` (left empty unless Ok).
UnprotectResult UnprotectSecret(std::string_view sealed, std::string& plain);

// Fills the buffer with bytes from the system's secure random source.
void RandomBytes(void* buffer, std::size_t size);

}  // namespace platform
