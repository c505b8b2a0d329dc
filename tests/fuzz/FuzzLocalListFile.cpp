// Bytes as a ".locallist" file: read into a list, written back, the written form read again
// into a second list, which must then hold the same entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/json/JsonDocument.h"
#include "library/lists/LocalList.h"
#include "library/playlists/LocalListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value document;
    if (!ParseJsonBytes(std::vector<std::uint8_t>(data, data + size), document)) return 0;
    LocalList list;
    FillLocalListFromJson(list, document, nullptr);
    Json::Value written;
    {
        ByteLockGuard guard(list.Lock());
        written = LocalListToJson(list);
    }
    Json::Value reread;
    const std::string text = JsonToCompactText(written);
    if (!ParseJsonText(reread, text.data(), static_cast<std::int64_t>(text.size()))) __builtin_trap();
    LocalList again;
    FillLocalListFromJson(again, reread, nullptr);
    if (again.Size() != list.Size()) __builtin_trap();
    for (int i = 0; i < list.Size(); ++i) {
        if (!again.GetAt(i).SameItem(list.GetAt(i))) __builtin_trap();
    }
    return 0;
}
