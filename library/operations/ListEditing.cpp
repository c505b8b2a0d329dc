#include "core/settings/DataFolders.h"
#include "core/util/FileOps.h"
#include "core/util/PathParts.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/links/PlaybackLink.h"
#include "library/links/ServiceLink.h"
#include "library/operations/LibraryOperations.h"

namespace {

// Whether the data has the form the kind's lists have: a service id, or a plain file name of the
// kind's own type. Nothing else may reach a file operation.
bool HasListDataForm(const ListRef& ref) {
    switch (ref.kind) {
        case LIST_KIND_LOCAL: return IsPlainFileName(ref.data) && HasExtension(ref.data, u"locallist");
        case LIST_KIND_ELEMENT_RADIO: return IsPlainFileName(ref.data) && HasExtension(ref.data, u"radio");
        default: return HasServiceIdForm(ref.data);
    }
}

}  // namespace

bool DeleteList(const ListRef& given) {
    ListRef ref(given);
    ListCollection* collection = FindListCollection(ref);
    if (!collection) return false;
    // The entry as the collection holds it: its role decides, not the caller's copy.
    const ListRef stored = collection->GetAt(collection->IndexOf(ref));
    if (!stored.IsUserList() || !HasListDataForm(stored)) return false;
    // 1. Not while it plays.
    if (PlaybackIsLastPlayedList(stored)) PlaybackRequestStop();
    // 2-3. Its file in the local folder.
    if (stored.kind == LIST_KIND_PLAYLIST || stored.kind == LIST_KIND_ELEMENT_RADIO || stored.kind == LIST_KIND_LOCAL ||
        stored.kind == LIST_KIND_KODDREL) {
        if (stored.kind == LIST_KIND_LOCAL) ForgetLocalListFile(stored.data);
        std::u16string folder;
        if (GetLocalFolder(folder)) DeleteFileForced(folder + stored.data);
    }
    // 4. Out of the collection, with a neighbour selected when nothing is: never a separator
    // (the last user list goes: the built-in list above the separator is shown).
    const int selected = collection->FirstSelectedIndex();
    collection->Remove(stored);
    if (collection->FirstSelectedIndex() < 0 && selected >= 0) collection->SelectNearest(selected);
    return true;
}

void RenameList(const ListRef& given, std::u16string_view name) {
    if (name.empty()) return;
    ListRef ref(given);
    ListCollection* collection = FindListCollection(ref);
    if (collection) collection->RenameEqual(ref, name);
}
