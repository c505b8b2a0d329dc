#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/infobrowser/InfoElements.h"
#include "app/infobrowser/InfoHistory.h"
#include "app/infobrowser/InfoPictureColumn.h"
#include "app/infobrowser/InfoScrollPage.h"
#include "app/infobrowser/InfoTabStrip.h"
#include "gui/controls/BusySpinner.h"
#include "gui/controls/ExpandableTextView.h"
#include "gui/controls/PushButton.h"
#include "gui/windows/DialogWindow.h"
#include "library/lists/ItemList.h"
#include "library/tracks/OnlineTrack.h"
#include "online/images/BitmapCache.h"
#include "online/info/InfoAnswer.h"

// The information browser: the service's page of a track, an artist, an album or a radio, with
// its name, picture, links, introduction and lists, a back and forward history through the pages
// and tabs visited, and a button that plays the object. One process-wide dialog; the native
// window lives from the first navigation to the close, the history for the process. UI thread.
class InfoBrowserWindow : public DialogWindow {
public:
    static constexpr std::int32_t kWidth = 620;
    static constexpr std::int32_t kHeight = 400;
    static constexpr std::int32_t kMaxSize = 800;
    static constexpr std::int32_t kMinHeight = 320;

    // The page views by what they show.
    enum View : std::int32_t {
        kViewNone = -1,
        kViewTrack,
        kViewArtist,
        kViewWorks,
        kViewAlbum,
        kViewRadio,
        kViewCount
    };

    InfoBrowserWindow();
    ~InfoBrowserWindow() override;

    // Opens (or raises) the browser on the id's page. The page on show again for its own id;
    // otherwise a new history step after the shown one (later steps dropped). Nothing more for an
    // empty id.
    void Navigate(std::u16string_view id);
    void GoBack();
    void GoForward();
    // Keeps the shown step's tab and scroll, then destroys the window and forgets the page and
    // the pictures; the history stays.
    void Close();
    // NOTIFY_INFO_LOADED: takes the page when it is the one on show.
    void OnInfoLoaded();
    // NOTIFY_IMAGE_READY: repaints while open.
    void OnImageReady();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }

    void Tick(bool force) override;
    void Layout() override;
    void PaintBackground(bool partial) override;
    void OnButtonClick(GuiWidget* child) override;
    bool OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // What the tests look at.
    const InfoHistory& History() const { return history_; }
    const std::u16string& CurrentId() const { return currentId_; }
    std::int32_t Kind() const { return kind_; }
    bool IsLoaded() const { return loaded_; }
    View ShownView() const { return shownView_; }
    InfoScrollPage& Page(View view) { return pages_[static_cast<std::size_t>(view)]; }
    InfoTabStrip& Tabs() { return tabs_; }
    InfoPictureColumn& PictureColumn() { return picture_; }
    PushButton& BackButton() { return back_; }
    PushButton& ForwardButton() { return forward_; }
    PushButton& PlayButton() { return play_; }
    PushButton& CloseButton() { return close_; }
    BusySpinner& Spinner() { return spinner_; }
    GuiContainer& Content() { return content_; }
    const OnlineTrack& Header() const { return header_; }
    const std::u16string& Intro() const { return intro_; }
    SectionHeader& WorksHeader(std::int32_t section) {
        return worksHeaders_[static_cast<std::size_t>(section)];
    }
    AlbumTileGrid& WorksGrid(std::int32_t section) { return worksGrids_[static_cast<std::size_t>(section)]; }
    InfoTrackList& FeaturedList() { return featuredList_; }
    SectionHeader& FeaturedHeader() { return featuredHeader_; }
    InfoTrackList& AlbumTracks() { return albumTracks_; }
    LinkLine& TrackArtists() { return trackArtists_; }
    LinkLine& TrackAlbum() { return trackAlbum_; }
    LinkLine& AlbumArtists() { return albumArtists_; }
    // Tests: the history too.
    void ResetForTesting();

private:
    struct IntroView : ExpandableTextView {
        InfoScrollPage* page = nullptr;
        void LayoutChanged() override {
            if (!page) return;
            page->Relayout();
            if (GuiWindow* window = TopWindow()) window->Invalidate();
        }
    };

    bool CreateWindowAndElements();
    void DestroyElements();
    void ShowEntry();
    void ShowView(std::int32_t tab, std::int32_t scroll);
    // The view's elements from the page data.
    void FillViews();
    void StackViews();
    void LeavePage();
    void ClearPage();
    void SaveShown();
    std::int32_t CurrentScroll();
    void ClickTab(std::int32_t tab);
    static void TabClicked(std::int32_t tab);

    InfoHistory history_;
    std::u16string currentId_;
    std::int32_t kind_ = -1;
    bool loaded_ = false;
    bool placed_ = false;
    View shownView_ = kViewNone;
    OnlineTrack header_;
    std::u16string intro_;
    std::array<ItemList<OnlineTrack>, kInfoListCount> lists_;

    BitmapCache pictures_;
    BitmapCache tiles_;

    InfoTabStrip tabs_;
    GuiContainer content_;
    InfoPictureColumn picture_;
    std::array<InfoScrollPage, kViewCount> pages_;
    std::array<InfoNameHeading, kViewCount> names_;
    LinkLine trackArtists_;
    LinkLine trackAlbum_;
    SectionHeader trackDetails_;
    IntroView artistIntro_;
    SectionHeader featuredHeader_;
    InfoTrackList featuredList_;
    std::array<SectionHeader, 5> worksHeaders_;
    std::array<AlbumTileGrid, 5> worksGrids_;
    LinkLine albumArtists_;
    IntroView albumIntro_;
    SectionHeader albumTracksHeader_;
    InfoTrackList albumTracks_;
    LinkLine radioOwner_;
    IntroView radioIntro_;

    PushButton back_;
    PushButton forward_;
    PushButton play_;
    PushButton close_;
    BusySpinner spinner_;
};

// The process-wide browser.
InfoBrowserWindow& GetInfoBrowserWindow();

// Where the browser takes its pages from: the information fetch (InfoFetch.h) unless a test puts
// a fake in its place. Null members restore the fetch's.
struct InfoPageSource {
    bool (*start)(std::u16string_view id) = nullptr;
    bool (*running)() = nullptr;
    void (*copy)(OnlineTrack* header, std::u16string* intro,
                 const std::array<ItemList<OnlineTrack>*, kInfoListCount>& lists) = nullptr;
};
void SetInfoPageSourceForTesting(const InfoPageSource& source);
