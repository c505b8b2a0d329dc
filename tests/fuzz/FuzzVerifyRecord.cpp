// Bytes as an opened account record: decoding never reads out of bounds, and what it decodes
// encodes and decodes again to the same strings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings/VerifyRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    RememberedAccount account;
    if (!DecodeVerifyRecord(bytes, account)) return 0;
    const std::string again = EncodeVerifyRecord(account, bytes.substr(0, kVerifyRecordSize));
    RememberedAccount back;
    if (!DecodeVerifyRecord(again, back) || !(back == account)) __builtin_trap();
    return 0;
}
