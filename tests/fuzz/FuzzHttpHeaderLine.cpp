// Bytes as one HTTP header line: the Content-Length reader must never read past the line and
// never give a negative or overlong length.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "online/http/HttpHeaderLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int64_t length = -1;
    if (ParseContentLengthLine(std::string_view(reinterpret_cast<const char*>(data), size), length)) {
        if (length < 0 || length >= 1000000000000000000LL) __builtin_trap();
    } else if (length != -1) {
        __builtin_trap();
    }
    return 0;
}
