// Bytes as the settings file: read into fresh settings, write them out, read that again: the two
// readings must agree (whatever the input, what the program writes reads back as it was).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/json/JsonDocument.h"
#include "core/settings/ConfigFile.h"
#include "platform/SecretProtection.h"

namespace {

char gFolder[] = "/tmp/kelvaro-fuzz-config-XXXXXX";

void RemoveKeyFolder() {
    unlink((std::string(gFolder) + "/SECRET.KEY").c_str());
    rmdir(gFolder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The proxy password is protected with a key file of the run's own, removed at exit.
    if (!mkdtemp(gFolder)) abort();
    atexit(RemoveKeyFolder);
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, std::string(gFolder) + "/SECRET.KEY");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // a length of 0 would mean "up to a NUL"
    Json::Value root;
    if (!ParseJsonText(root, reinterpret_cast<const char*>(data), static_cast<std::int64_t>(size))) return 0;
    Settings first;
    if (ReadConfigDocument(root, first) != ConfigReadResult::Read) return 0;
    const std::string text = JsonToCompactText(BuildConfigDocument(first));
    Json::Value written;
    if (!ParseJsonText(written, text.data(), static_cast<std::int64_t>(text.size()))) __builtin_trap();
    Settings second;
    if (ReadConfigDocument(written, second) != ConfigReadResult::Read) __builtin_trap();
    if (!(second == first)) __builtin_trap();
    return 0;
}
