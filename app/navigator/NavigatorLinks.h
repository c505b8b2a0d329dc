#pragma once

#include <string_view>

class OnlineTrack;

// What the navigator and its result lists ask of the service's search, of the library and of the
// other windows. Filled in by whoever wants them elsewhere (the tests); a null member takes its
// default, so the windows work from the start: the search of online/search, AddOnlineItem and
// AddOnlineItemAndPlay, the information browser and the element-radio editor. UI thread.
struct NavigatorLinks {
    // The search (Search.h): the query of every kind with the kind that starts, the next page of a
    // kind, whether more pages can come and whether the worker runs.
    void (*setSearchQuery)(int kind, const char16_t* text) = nullptr;
    void (*requestNextPage)(int kind) = nullptr;
    bool (*searchHasMore)(int kind) = nullptr;
    bool (*isSearchRunning)() = nullptr;
    // The library: a result played (a track in the audition list, a list or radio by its
    // descriptor) or only added.
    void (*playItem)(const OnlineTrack& item) = nullptr;
    void (*addItem)(const OnlineTrack& item) = nullptr;
    // The information page of a service id.
    void (*openInfoPage)(std::u16string_view serviceId) = nullptr;
    // Whether the element-radio editor has a window (its own search takes over the results).
    bool (*isRadioEditorOpen)() = nullptr;
};

// Replaces every member (nulls restore the defaults).
void SetNavigatorLinks(const NavigatorLinks& links);

void NavSetSearchQuery(int kind, const char16_t* text);
void NavRequestNextPage(int kind);
bool NavSearchHasMore(int kind);
bool NavIsSearchRunning();
void NavPlayItem(const OnlineTrack& item);
void NavAddItem(const OnlineTrack& item);
void NavOpenInfoPage(std::u16string_view serviceId);
bool NavIsRadioEditorOpen();
