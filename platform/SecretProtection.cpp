/*
 * Seals small secrets with libsodium's secretbox and opens them again, under a data key fetched on
 * first use and then cached. Sealing tries the Secret Service key first, falls back to the key
 * file, and records the choice in the header; opening reads that byte and asks for that one key,
 * with no fallback. Both hold the lock from the key lookup until the cipher has finished, because
 * the key pointer refers into the shared cache. Configuring empties that cache, so later calls
 * fetch again.
 */
#include "platform/SecretProtection.h"

#include <sodium.h>

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/Folders.h"
#include "platform/SecretKeyFile.h"
#include "platform/SecretServiceKey.h"

namespace platform {
namespace {

constexpr char kMagic0 = 'K';
constexpr char kMagic1 = 'S';
constexpr std::uint8_t kFormat = 1;
constexpr std::uint8_t kFromKeyFile = 1;
constexpr std::uint8_t kFromSecretService = 2;
constexpr std::size_t kHeaderSize = 4;
// The public header spells the overhead as 4 + 24 + 16 = 44 without including sodium.h; the build
// stops here if libsodium's sizes differ.
static_assert(kSealedOverhead == kHeaderSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
static_assert(sizeof(SecretKey) == crypto_secretbox_KEYBYTES);

// How long the first contact with the Secret Service may take before the key file is used.
constexpr unsigned kSecretServiceTimeoutMs = 2000;

// The keys fetched so far and what the Secret Service said. Guarded by gKeysLock; held across a
// fetch, so that concurrent first uses make one key, not two.
struct KeyCache {
    SecretKeySource source = SecretKeySource::Automatic;
    std::string keyFilePath;  // empty: the default
    std::optional<SecretKey> fileKey;
    std::optional<SecretKey> serviceKey;
    bool serviceUnavailable = false;  // asked once without an answer: not asked again in this run
};

std::mutex gKeysLock;
KeyCache gKeys;

void EnsureSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) std::abort();  // no usable random source: nothing can be protected
    });
}

std::string KeyFilePathLocked() {
    if (!gKeys.keyFilePath.empty()) return gKeys.keyFilePath;
    const std::string data = UserDataFolder();
    return data.empty() ? std::string() : data + "KELVARO/SECRET.KEY";
}

// Wipes the keys before dropping them, since reset() alone would leave their bytes in memory. Call
// with gKeysLock held.
void ForgetLocked() {
    if (gKeys.fileKey) sodium_memzero(gKeys.fileKey->data(), gKeys.fileKey->size());
    if (gKeys.serviceKey) sodium_memzero(gKeys.serviceKey->data(), gKeys.serviceKey->size());
    gKeys.fileKey.reset();
    gKeys.serviceKey.reset();
    gKeys.serviceUnavailable = false;
}

// The key of the given source; makes one when `create`. Call with gKeysLock held.
const SecretKey* KeyLocked(std::uint8_t source, bool create) {
    if (source == kFromSecretService) {
        if (gKeys.serviceKey) return &*gKeys.serviceKey;
        // KeyFileOnly applies to opening too: a secret sealed under the service key then gives
        // KeyUnavailable.
        if (gKeys.source != SecretKeySource::Automatic || gKeys.serviceUnavailable) return nullptr;
        SecretKey key;
        const SecretServiceResult result = FetchSecretServiceKey(create, kSecretServiceTimeoutMs, key);
        // Only Unavailable is remembered. After NotStored, a later call with `create` can still
        // make the key.
        if (result == SecretServiceResult::Unavailable) gKeys.serviceUnavailable = true;
        if (result != SecretServiceResult::Ok) return nullptr;
        gKeys.serviceKey = key;
        sodium_memzero(key.data(), key.size());
        return &*gKeys.serviceKey;
    }
    if (gKeys.fileKey) return &*gKeys.fileKey;
    const std::string path = KeyFilePathLocked();
    if (path.empty()) return nullptr;
    SecretKey key;
    // Opening must not create a key: a fresh one could not open what was sealed before.
    const KeyFileResult result = create ? ReadOrCreateSecretKeyFile(path, key) : ReadSecretKeyFile(path, key);
    if (result != KeyFileResult::Ok) return nullptr;
    gKeys.fileKey = key;
    sodium_memzero(key.data(), key.size());
    return &*gKeys.fileKey;
}

}  // namespace

void ConfigureSecretProtection(SecretKeySource source, const std::string& keyFilePath) {
    std::lock_guard<std::mutex> lock(gKeysLock);
    ForgetLocked();
    gKeys.source = source;
    gKeys.keyFilePath = keyFilePath;
}

bool ProtectSecret(std::string_view plain, std::string& sealed) {
    sealed.clear();
    if (plain.size() > kMaxSecretSize) return false;
    EnsureSodium();
    std::lock_guard<std::mutex> lock(gKeysLock);
    std::uint8_t source = kFromSecretService;
    const SecretKey* key = KeyLocked(source, true);
    if (!key) {
        // Source and key change together, since the header byte must name the key really used.
        source = kFromKeyFile;
        key = KeyLocked(source, true);
    }
    if (!key) return false;

    std::string out(kSealedOverhead + plain.size(), '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    bytes[0] = kMagic0;
    bytes[1] = kMagic1;
    bytes[2] = kFormat;
    bytes[3] = source;
    unsigned char* nonce = bytes + kHeaderSize;
    // A nonce must not repeat under one key, so each seal draws a new one; sealing the same text
    // twice gives different bytes.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, key->data());
    sealed = std::move(out);
    return true;
}

UnprotectResult UnprotectSecret(std::string_view sealed, std::string& plain) {
    plain.clear();
    // The lower bound keeps the size subtractions below from wrapping. Exactly 44 bytes is
    // allowed: a sealed empty secret.
    if (sealed.size() < kSealedOverhead || sealed.size() > kSealedOverhead + kMaxSecretSize ||
        sealed[0] != kMagic0 || sealed[1] != kMagic1 || static_cast<std::uint8_t>(sealed[2]) != kFormat) {
        return UnprotectResult::NotSealed;
    }
    const auto source = static_cast<std::uint8_t>(sealed[3]);
    if (source != kFromKeyFile && source != kFromSecretService) return UnprotectResult::NotSealed;
    EnsureSodium();
    std::lock_guard<std::mutex> lock(gKeysLock);
    const SecretKey* key = KeyLocked(source, false);
    if (!key) return UnprotectResult::KeyUnavailable;

    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    const unsigned char* nonce = bytes + kHeaderSize;
    const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
    // A 5-byte secret is sealed as 49 bytes: 49 - 4 - 24 leaves a box of 21, and without the
    // 16-byte tag 5 remain.
    const std::size_t boxSize = sealed.size() - kHeaderSize - crypto_secretbox_NONCEBYTES;
    std::string out(boxSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), box, boxSize, nonce, key->data()) !=
        0) {
        sodium_memzero(out.data(), out.size());
        return UnprotectResult::Damaged;
    }
    // Reached only once the tag has matched, so the caller never sees unverified bytes.
    plain = std::move(out);
    return UnprotectResult::Ok;
}

void RandomBytes(void* buffer, std::size_t size) {
    EnsureSodium();
    randombytes_buf(buffer, size);
}

}  // namespace platform
