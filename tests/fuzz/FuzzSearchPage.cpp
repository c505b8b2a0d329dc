// Bytes as a search page: the first byte picks the kind, the rest is the answer's body. Whatever
// it holds, one page takes at most a page of results, each with an id of the kind searched, and
// gives a count between 0 and the results it took.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "online/search/SearchPage.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % kSearchKindCount;
    Json::Value answer;
    ParseApiAnswer(std::vector<std::uint8_t>(data + 1, data + size), answer);
    SearchResultList list;
    const std::int32_t total = ParseSearchPage(kind, answer, list);
    if (list.Size() > kSearchPageSize || total < 0 || total > list.Size()) __builtin_trap();
    for (const OnlineTrack& result : list.Snapshot()) {
        if (!IsServiceIdForm(result.track.id) || GetServiceIdKind(result.track.id) != kind) __builtin_trap();
    }
    return 0;
}
