#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/navigator/NavigatorLinks.h"
#include "library/tracks/OnlineTrack.h"
#include "online/search/SearchResults.h"

// A fake search and library behind the navigator's links: the result lists are filled by the
// test, the search's answers (more pages, a worker running) are set by it, and every request,
// play, addition and information page is recorded instead of taken. UI thread.
struct FakeNavigatorBackend {
    std::array<bool, kSearchKindCount> hasMore{};
    bool running = false;
    bool radioEditorOpen = false;
    // Whether a page request starts the (fake) worker.
    bool requestStartsWorker = false;
    // When above 0, the running worker adds that many results to kind 0 and ends just as the
    // view next asks whether it runs: a page that lands in the middle of the view's tick.
    int finishWithResults = 0;
    std::vector<int> requests;
    std::vector<std::pair<int, std::u16string>> queries;
    std::vector<std::u16string> plays, adds, pages;

    static FakeNavigatorBackend& Get() {
        static FakeNavigatorBackend backend;
        return backend;
    }

    static void Install() {
        Get() = FakeNavigatorBackend{};
        for (SearchResultList& list : gSearchResults) {
            list.Clear();
            list.SetModified(false);
        }
        NavigatorLinks links;
        links.setSearchQuery = [](int kind, const char16_t* text) { Get().queries.emplace_back(kind, text); };
        links.requestNextPage = [](int kind) {
            Get().requests.push_back(kind);
            if (Get().requestStartsWorker) Get().running = true;
        };
        links.searchHasMore = [](int kind) {
            return kind >= 0 && kind < kSearchKindCount && Get().hasMore[kind];
        };
        links.isSearchRunning = [] {
            FakeNavigatorBackend& b = Get();
            if (b.running && b.finishWithResults > 0) {
                AddResults(0, 1, b.finishWithResults);
                b.finishWithResults = 0;
                b.running = false;
            }
            return b.running;
        };
        links.playItem = [](const OnlineTrack& item) { Get().plays.push_back(item.track.id); };
        links.addItem = [](const OnlineTrack& item) { Get().adds.push_back(item.track.id); };
        links.openInfoPage = [](std::u16string_view id) { Get().pages.emplace_back(id); };
        links.isRadioEditorOpen = [] { return Get().radioEditorOpen; };
        SetNavigatorLinks(links);
    }

    static void Remove() {
        SetNavigatorLinks({});
        for (SearchResultList& list : gSearchResults) list.Clear();
    }

    // Appends results id "<prefix><n>" named "<name> n" for n = first .. first + count - 1.
    static void AddResults(int kind, int first, int count, const std::u16string& prefix = u"tr",
                           const std::u16string& name = u"结果") {
        SearchResultList& list = gSearchResults[static_cast<std::size_t>(kind)];
        for (int n = first; n < first + count; ++n) {
            OnlineTrack item;
            const std::u16string number = [n] {
                std::u16string s;
                for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
                return s;
            }();
            item.track.id = prefix + number;
            item.track.name = name + u" " + number;
            item.track.status = 1;
            list.Add(item, false);
        }
        list.SetModified(true);
    }
};
