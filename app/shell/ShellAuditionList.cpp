#include "app/shell/ShellAuditionList.h"

#include "library/collections/OpenLists.h"
#include "library/lists/OnlineList.h"
#include "online/lists/OnlineListLoad.h"

namespace {

// UI thread only.
std::shared_ptr<OnlineList> gList;

}  // namespace

bool PlayInShellAuditionList(std::u16string_view trackId) {
    if (!gList) {
        gList = std::make_shared<OnlineList>();
        // The built-in list's id, but no file: nothing ever saves it.
        gList->SetId(kAuditionListId);
        gList->MarkLoaded();
    }
    OnlineTrack entry;
    entry.track.id = std::u16string(trackId);
    // The host knows the track can be played; the stream answer tells the rest.
    entry.track.status = 1;
    gList->Remove(entry);
    const int index = gList->Add(entry, false);
    if (index < 0) return false;
    gList->Select(index);
    PlayOnlineList(gList, index);
    return true;
}

std::shared_ptr<OnlineList> ShellAuditionList() { return gList; }

void ReleaseShellAuditionList() { gList.reset(); }
