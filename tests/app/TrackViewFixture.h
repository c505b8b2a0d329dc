#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/musiclist/TrackListViewLinks.h"
#include "core/services/AppMessages.h"
#include "core/settings/Settings.h"
#include "library/collections/ListRef.h"
#include "library/lists/LocalList.h"
#include "library/lists/OnlineList.h"
#include "platform/DesktopActions.h"
#include "tests/gui/WindowTestSupport.h"

// The window the views sit in; it keeps the notifications they post to it (the menu requests).
class NotifiedWindow : public GuiWindow {
public:
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> notifications;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (msg == WM_APP_NOTIFY) notifications.emplace_back(wParam, lParam);
        return GuiWindow::HandleMessage(msg, wParam, lParam);
    }
};

// The track views on the fake desktop with fake text: a 400 x 300 window, the view at (10, 10)
// and 300 x 200 in it, and every way out of the views (player, dialogs, pages, the desktop's
// trash) recorded instead of taken.
class TrackViewTest : public FakeTextDesktopTest {
protected:
    static constexpr std::int32_t kLeft = 10;
    static constexpr std::int32_t kTop = 10;
    static constexpr std::int32_t kRow = 21;

    // What the views asked for.
    struct Calls {
        std::vector<std::pair<const void*, int>> plays;  // list, index
        std::vector<std::u16string> radios;              // the data of each radio started
        int stops = 0;
        std::vector<std::u16string> pages;
        std::vector<std::u16string> renamed;  // the title each rename dialog was opened with
        bool fetchFailed = false;
        // The rename dialog's answer: the new title, or empty for Cancel.
        std::u16string newTitle;
    };
    static Calls& Recorded() {
        static Calls calls;
        return calls;
    }

    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        Recorded() = Calls{};
        savedSettings_ = gSettings;
        gSettings.listShowArtist = true;
        gSettings.listShowAlbum = false;
        gSettings.listShowDuration = true;
        TrackListViewLinks links;
        links.playLocalList = [](std::shared_ptr<LocalList> list, int index) {
            Recorded().plays.emplace_back(list.get(), index);
        };
        links.playOnlineList = [](std::shared_ptr<OnlineList> list, int index) {
            Recorded().plays.emplace_back(list.get(), index);
        };
        links.playRadio = [](const ListRef& radio) { Recorded().radios.push_back(radio.data); };
        links.requestStop = [] { ++Recorded().stops; };
        links.isStoppedOrStopping = [] { return true; };
        links.listFetchFailed = [](const OnlineList&) { return Recorded().fetchFailed; };
        links.renameTrack = [](platform::WindowHandle, TrackInfo& tags) {
            Recorded().renamed.push_back(tags.title);
            if (Recorded().newTitle.empty()) return false;
            tags.title = Recorded().newTitle;
            return true;
        };
        links.openInfoPage = [](std::u16string_view id) { Recorded().pages.emplace_back(id); };
        SetTrackListViewLinks(links);
        platform::RecordDesktopActionsForTesting(true, true);
        window.SetBounds(100, 100, 400, 300);
        ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    }
    void TearDown() override {
        window.Destroy();
        platform::RecordDesktopActionsForTesting(false);
        SetTrackListViewLinks({});
        gSettings = savedSettings_;
        FakeTextDesktopTest::TearDown();
    }

    // Mouse input in the view's coordinates, delivered the way the window routes it.
    void Move(std::int32_t x, std::int32_t y) { window.WindowMouseMove(kLeft + x, kTop + y); }
    void MoveToRow(int row, std::int32_t x = 100) { Move(x, row * kRow + 10); }
    void Press() { window.WindowLButtonDown(); }
    void Release() { window.WindowLButtonUp(); }
    void ClickAt(int row, std::int32_t x) {
        MoveToRow(row, x);
        Press();
        Release();
    }
    // The texts drawn by a paint of the window, in order.
    std::vector<platform::FakeTextDraw> PaintedTexts() {
        platform::TakeFakeTextDrawsForTesting();
        window.Paint();
        return platform::TakeFakeTextDrawsForTesting();
    }
    static std::vector<std::u16string> TextsOf(const std::vector<platform::FakeTextDraw>& draws) {
        std::vector<std::u16string> out;
        for (const auto& d : draws) out.push_back(d.text);
        return out;
    }

    static LocalTrack Entry(const std::u16string& title, const std::u16string& file,
                            const std::u16string& artist = {}, std::int32_t durationMs = 180000) {
        LocalTrack entry;
        entry.tags.title = title;
        entry.tags.artist = artist;
        entry.tags.durationMs = durationMs;
        entry.fileName = file;
        return entry;
    }

    NotifiedWindow window;

private:
    Settings savedSettings_;
};
