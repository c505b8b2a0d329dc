/*
 * Forwards the navigator's requests to replaceable function pointers. Each wrapper looks at its
 * own member at the moment of the call and uses the program's default function when it is null, so
 * members can be replaced one by one.
 */
#include "app/navigator/NavigatorLinks.h"

#include "app/hub/WindowOperations.h"
#include "library/operations/LibraryOperations.h"
#include "online/search/Search.h"

namespace {

// Starts with every member null, so the wrappers work before SetNavigatorLinks is ever called.
NavigatorLinks gLinks;  // UI thread

}  // namespace

// Copies the struct, so the caller's own may go away afterwards.
void SetNavigatorLinks(const NavigatorLinks& links) { gLinks = links; }

void NavSetSearchQuery(int kind, const char16_t* text) {
    (gLinks.setSearchQuery ? gLinks.setSearchQuery : SetSearchQuery)(kind, text);
}

void NavRequestNextPage(int kind) {
    (gLinks.requestNextPage ? gLinks.requestNextPage : RequestNextSearchPage)(kind);
}

bool NavSearchHasMore(int kind) {
    return (gLinks.searchHasMore ? gLinks.searchHasMore : SearchHasMore)(kind);
}

bool NavIsSearchRunning() { return (gLinks.isSearchRunning ? gLinks.isSearchRunning : IsSearchRunning)(); }

void NavPlayItem(const OnlineTrack& item) {
    (gLinks.playItem ? gLinks.playItem : AddOnlineItemAndPlay)(item);
}

void NavAddItem(const OnlineTrack& item) { (gLinks.addItem ? gLinks.addItem : AddOnlineItem)(item); }

void NavOpenInfoPage(std::u16string_view serviceId) {
    (gLinks.openInfoPage ? gLinks.openInfoPage : NavigateInfoBrowser)(serviceId);
}

bool NavIsRadioEditorOpen() {
    return (gLinks.isRadioEditorOpen ? gLinks.isRadioEditorOpen : IsElementRadioEditorOpen)();
}
