// Bytes as an online list file: read into a list, written back, the written form read again into
// a second list, which must then hold the same tracks with the same indexes and totals.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/json/JsonDocument.h"
#include "library/lists/OnlineList.h"
#include "online/lists/OnlineListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value document;
    if (!ParseJsonBytes(std::vector<std::uint8_t>(data, data + size), document)) return 0;
    OnlineList list;
    if (!FillOnlineListFromJson(list, document)) return 0;
    const std::string text = JsonToCompactText(OnlineListToJson(list));
    Json::Value reread;
    if (!ParseJsonText(reread, text.data(), static_cast<std::int64_t>(text.size()))) __builtin_trap();
    OnlineList again;
    if (!FillOnlineListFromJson(again, reread)) __builtin_trap();
    if (again.Size() != list.Size() || again.artists.size() != list.artists.size() ||
        again.labels != list.labels || again.info.id != list.info.id) {
        __builtin_trap();
    }
    for (int i = 0; i < list.Size(); ++i) {
        const OnlineTrack a = list.GetAt(i), b = again.GetAt(i);
        if (!a.SameItem(b) || a.trackIndex != b.trackIndex || a.trackTotal != b.trackTotal) __builtin_trap();
    }
    return 0;
}
