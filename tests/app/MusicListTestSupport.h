#pragma once

#include <filesystem>
#include <string>

#include "app/musiclist/MusicListPlacement.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/musiclist/TrackViewArea.h"
#include "app/startup/LibraryLinks.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/cue/CueMediaLink.h"
#include "library/filling/FillingLink.h"
#include "library/filling/FillingWorkers.h"
#include "library/links/PlaybackLink.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/TempDir.h"

// The music list window on the fake desktop with fake text, over a library in a data folder of
// its own: the built-in lists, a hub stand-in that hands the collections' notifications to the
// window as the hub does, the list workers at normal priority with the media links, and a
// player link that plays nothing.
class MusicListTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        saved_ = gSettings;
        ClearLibrary();
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(temp_.path());
        ASSERT_TRUE(SetupDataFolders(places));
        std::u16string local;
        ASSERT_TRUE(GetLocalFolder(local));
        localFolder_ = WideToUtf8(local);
        SetServicesRunning(true);
        SetFillingWorkerPriority(platform::ThreadPriority::Normal);
        LinkLibraryToMedia();
        // A double click or a drop would play a list: nothing plays here.
        SetPlaybackLink(PlaybackLink{});
        hub_ = platform::CreateMessageWindow(
            [](platform::WindowHandle, std::uint32_t m, std::uintptr_t wp, std::intptr_t) {
                if (m == WM_APP_NOTIFY) ForwardListNotification(wp);
                return std::intptr_t{0};
            });
        SetMainWindow(hub_);
        BuildDefaultLists();
        platform::SetFakeCursorForTesting(true, 500, 400);
    }
    void TearDown() override {
        Window().Close();
        Window().SetBounds(MusicListWindow::kDefaultBounds.x, MusicListWindow::kDefaultBounds.y,
                           MusicListWindow::kDefaultBounds.w, MusicListWindow::kDefaultBounds.h);
        platform::SetFakeCursorForTesting(false);
        SetMainWindow(platform::kNoWindow);
        platform::DestroyMessageWindow(hub_);
        ClearLibrary();
        SetFillingWorkerPriority(platform::ThreadPriority::Idle);
        SetFillingLink(FillingLink{});
        SetCueMediaLink(CueMediaLink{});
        InstallPlayerLinks();
        SetServicesRunning(false);
        ClearDataFolders();
        gSettings = saved_;
        FakeTextDesktopTest::TearDown();
    }

    static MusicListWindow& Window() { return GetMusicListWindow(); }
    static TrackViewArea& Area() { return static_cast<TrackViewArea&>(Window().Tracks()); }

    // Opens the window and lets its opening animation end.
    void OpenWindow() {
        ASSERT_TRUE(Window().Open());
        Ticks(12);
        Pump();
    }
    // A click at a point of the window's client area, and what it posted.
    void ClickWindow(std::int32_t x, std::int32_t y) {
        Click(Window().GetX() + x, Window().GetY() + y);
        Pump();
    }
    // The category tab's row, as the column shows it.
    void ClickTab(int row) { ClickWindow(10, 24 + row * 22 + 11); }

    static LocalTrack Track(const std::u16string& title, const std::u16string& file, std::uint16_t number = 0,
                            const std::u16string& album = u"", std::int32_t durationMs = -1) {
        LocalTrack track;
        track.tags.title = title;
        track.tags.album = album;
        track.tags.trackNumber = number;
        track.tags.durationMs = durationMs;
        track.fileName = file;
        return track;
    }

    TempDir temp_;
    std::string localFolder_;
    platform::WindowHandle hub_ = platform::kNoWindow;
    Settings saved_;
};
