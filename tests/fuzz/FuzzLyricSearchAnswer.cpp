// Bytes as a lyric server answer: parsed under the service answers' bounds, then read into
// results, which must stay within the cap whatever the answer holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "online/lyrics/LyricSearch.h"
#include "online/service/ApiAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> body(data, data + size);
    Json::Value answer;
    ParseApiAnswer(body, answer);
    std::vector<LyricResult> results;
    ParseLyricSearchAnswer(answer, results);
    if (results.size() > kMaxLyricSearchResults) __builtin_trap();
    return 0;
}
