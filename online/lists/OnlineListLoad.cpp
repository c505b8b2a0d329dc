/*
 * Picks the folder by the kind of id, tries the file there, and falls back to an empty list or a
 * queued fetch. The id doubles as the file name, so it is checked before a path is built.
 */
#include "online/lists/OnlineListLoad.h"

#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "online/lists/OnlineListFetch.h"
#include "online/service/ServiceIds.h"

bool IsFixedOnlineListId(std::u16string_view id) {
    return id == kAuditionListId || id == kFavoriteListId || id == kBannedListId;
}

bool LoadOnlineList(OnlineList& list) {
    // 1.
    const std::u16string id = list.GetId();
    const bool fixed = IsFixedOnlineListId(id);
    if (id.empty() || (!fixed && !IsServiceIdForm(id))) {
        if (!id.empty())
            LogLine("the online list id %s is not of the service's form", WideToUtf8(id).c_str());
        // Marked loaded although nothing was read, and no fetch is queued for such an id.
        list.MarkLoaded();
        return false;
    }
    // 2.
    std::u16string path;
    if (!(fixed ? GetLocalFolder(path) : GetCacheFolder(path))) return false;
    path += id;
    // 3.
    if (list.ReadCacheFile(path)) return true;
    // 4.
    if (fixed) {
        list.MarkLoaded();
        return true;
    }
    // Not marked loaded here: false leaves the content to the fetch.
    QueueOnlineListFetch(list);
    return false;
}
