/*
 * Runs the information dialog from navigation to display. A navigation or a history step ends in
 * ShowEntry, which empties the page, picks the view for the id's kind and asks for the data;
 * OnInfoLoaded then copies the answer into header_, intro_ and lists_ and FillViews hands these to
 * the elements. The views keep pointers to lists_, so they are filled again after each change of
 * the lists. The shown step's tab and scroll have to be saved before the history moves or the
 * elements go. The elements are members that outlive the native window: they are attached when it
 * is made and detached before it is destroyed.
 */
#include "app/infobrowser/InfoBrowserWindow.h"

#include <algorithm>

#include "app/hub/WindowOperations.h"
#include "core/settings/Settings.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/Theme.h"
#include "online/info/InfoFetch.h"
#include "online/service/ServiceIds.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/Monitors.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/VirtualKeys.h"

namespace {

// Replaces the top byte and keeps the colour: 0x123456 with alpha 0x20 gives 0x20123456. An alpha
// outside 0 to 255 is clamped, so it cannot spill into the colour.
std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

// At a window height of 400 the content is 335 high and ends at 359, just above the separator
// drawn at 360.
constexpr std::int32_t kContentTop = 24;
// The buttons are 25 high, which leaves 7 pixels under them.
constexpr std::int32_t kButtonRow = 32;
// Indexed by works section; section s shows lists_[s + 1], because lists_[0] holds the featured or
// album tracks.
constexpr const char16_t* kWorksCaptions[5] = {u"单曲", u"EP", u"专辑", u"出现于", u"其它"};

// Null means that the kind has nothing to play, and OnInfoLoaded then keeps the play button
// hidden.
const char16_t* PlayCaption(std::int32_t kind) {
    switch (kind) {
        case kIdKindTrack:
            return u"试听曲目";
        case kIdKindArtist:
            return u"播放艺人电台";
        case kIdKindAlbum:
            return u"播放专辑";
        case kIdKindRadio:
            return u"播放电台";
        default:
            return nullptr;
    }
}

// Each member is tested on its own below, so a fake may replace one function and leave the others
// to the real fetch.
InfoPageSource gSource;  // UI thread

// True means that the page for the id can be copied at once; false means that the caller has to
// wait for the notification.
bool StartFetch(std::u16string_view id) { return gSource.start ? gSource.start(id) : StartInfoFetch(id); }
bool FetchRunning() { return gSource.running ? gSource.running() : IsInfoFetchRunning(); }
void CopyPage(OnlineTrack* header, std::u16string* intro,
              const std::array<ItemList<OnlineTrack>*, kInfoListCount>& lists) {
    if (gSource.copy)
        gSource.copy(header, intro, lists);
    else
        CopyInfo(header, intro, lists);
}

}  // namespace

void SetInfoPageSourceForTesting(const InfoPageSource& source) { gSource = source; }

InfoBrowserWindow& GetInfoBrowserWindow() {
    static InfoBrowserWindow window;  // UI thread
    return window;
}

InfoBrowserWindow::InfoBrowserWindow() = default;

InfoBrowserWindow::~InfoBrowserWindow() {
    // The members are destroyed after this body and before the base class, so the elements are
    // unhooked and the native window is destroyed while both still exist.
    DestroyElements();
    DialogWindow::Destroy();
}

// --- Navigation -----------------------------------------------------------------------------------

void InfoBrowserWindow::Navigate(std::u16string_view id) {
    // Done before the test for an empty id, so even a call without an id brings the topmost state
    // up to date.
    SetTopmost(gSettings.topmost);
    if (id.empty()) return;
    // The same id adds no step; the page is built again from the step as it was last saved.
    if (history_.IsShown(id)) {
        ShowEntry();
        return;
    }
    // After a close there is nothing to save: Close has already stored the tab and scroll.
    if (IsOpen()) SaveShown();
    history_.Push(id);
    ShowEntry();
}

void InfoBrowserWindow::GoBack() {
    if (!history_.CanGoBack()) return;
    // Must come before the move, since the tab and scroll are written to the step on show. After
    // it they would land on the step being opened.
    SaveShown();
    history_.GoBack();
    ShowEntry();
}

void InfoBrowserWindow::GoForward() {
    if (!history_.CanGoForward()) return;
    SaveShown();
    history_.GoForward();
    ShowEntry();
}

std::int32_t InfoBrowserWindow::CurrentScroll() {
    // Page() uses the view as an array index, so kViewNone must not reach it. ShowView takes the
    // -1 as the top of the page.
    if (shownView_ == kViewNone) return -1;
    return Page(shownView_).Scroll();
}

void InfoBrowserWindow::SaveShown() {
    // Empty before the first navigation and after a close, when the tabs and pages describe no
    // step.
    if (currentId_.empty()) return;
    history_.SaveShown(tabs_.Selected(), CurrentScroll());
}

void InfoBrowserWindow::LeavePage() {
    // The element under the pointer may change or go with the page it is on, which would keep
    // its hover and the hand it set: it is left first, and what the pointer shows is worked out
    // again over what comes, though the pointer does not move.
    if (content_.IsVisible()) content_.MouseLeave();
    Gui::RequestCursorRefresh();
}

void InfoBrowserWindow::ClearPage() {
    loaded_ = false;
    header_ = OnlineTrack();
    intro_.clear();
    for (auto& list : lists_) list.Clear();
    // The views point at the lists just emptied. Filling them again sets their heights to zero and
    // drops hovered and pressed rows that no longer exist.
    FillViews();
}

void InfoBrowserWindow::ShowEntry() {
    const InfoHistoryEntry* entry = history_.Shown();
    if (!entry) return;
    // A copy, so that the id, tab and scroll used below stay the same whatever the calls in
    // between do to the history.
    const InfoHistoryEntry shown = *entry;
    LeavePage();
    ClearPage();
    currentId_ = shown.id;
    kind_ = GetServiceIdKind(currentId_);
    if (kind_ < 0) {
        // Nothing to show for an id of no known kind; the step stays in the history.
        if (IsOpen()) {
            for (auto& page : pages_) page.Hide();
            picture_.Hide();
            play_.Hide();
            Invalidate();
        }
        return;
    }
    // Comes before the window is made, because creation runs Layout, which lays out the tabs of
    // this kind.
    tabs_.Reset(kind_);
    if (!IsOpen()) {
        if (!CreateWindowAndElements()) return;
    } else {
        TakeFocus();
    }
    tabs_.LayoutTabs();
    // A stored tab outside the kind's tabs is ignored, and the selection stays as Reset left it.
    if (shown.tab < tabs_.TabCount()) tabs_.Select(shown.tab);
    picture_.SetSource(&pictures_, currentId_);
    ShowView(tabs_.Selected(), shown.scroll);
    // Playing is offered again once OnInfoLoaded has the page.
    play_.Hide();
    Invalidate();
    // A page already in the record (the same id again) brings no notification: take it now.
    if (StartFetch(currentId_)) OnInfoLoaded();
}

void InfoBrowserWindow::ShowView(std::int32_t tab, std::int32_t scroll) {
    // The picture column belongs to the first tab of kinds other than a track. It is switched
    // before Layout, which reads its visibility to place the pages.
    if (tab == 0 && kind_ != kIdKindTrack)
        picture_.Show();
    else
        picture_.Hide();
    LeavePage();
    for (auto& page : pages_) page.Hide();
    switch (kind_) {
        case kIdKindTrack:
            shownView_ = kViewTrack;
            break;
        case kIdKindArtist:
            // Only the artist has two views: tab 0 is the introduction with the featured tracks,
            // and the other tabs share the works page.
            shownView_ = tab == 0 ? kViewArtist : kViewWorks;
            break;
        case kIdKindAlbum:
            shownView_ = kViewAlbum;
            break;
        case kIdKindRadio:
            shownView_ = kViewRadio;
            break;
        default:
            shownView_ = kViewNone;
            break;
    }
    Layout();
    if (shownView_ == kViewNone) return;
    InfoScrollPage& page = Page(shownView_);
    page.Show();
    // The scroll is set after Layout and Show, when the page has its size.
    page.SetScroll(scroll < 0 ? 0 : scroll);
}

void InfoBrowserWindow::ClickTab(std::int32_t tab) {
    if (currentId_.empty()) return;
    const InfoHistoryEntry* shown = history_.Shown();
    // The step still holds the tab being left while the strip reports the selected one. When they
    // are equal no step is recorded, and the click only returns the page to its top.
    if (shown && shown->tab != tabs_.Selected()) {
        // The tab left keeps its scroll position for the way back.
        history_.SaveShown(shown->tab, CurrentScroll());
        history_.RecordTab(currentId_, tabs_.Selected(), CurrentScroll());
    }
    ShowView(tab, 0);
    Invalidate();
}

// Static because the tab strip holds a plain function pointer, which carries no object; the call
// is routed to the one browser.
void InfoBrowserWindow::TabClicked(std::int32_t tab) { GetInfoBrowserWindow().ClickTab(tab); }

// The notification does not say whose page has ended, so StartFetch is asked again for the current
// id. True means the record holds this page; false means it held another and the fetch for ours
// begins, to end in a further notification.
void InfoBrowserWindow::OnInfoLoaded() {
    if (!IsOpen() || currentId_.empty() || kind_ < 0) return;
    if (!StartFetch(currentId_)) {
        // Another page's fetch ended; ours has just started.
        play_.Hide();
        return;
    }
    loaded_ = true;
    std::array<ItemList<OnlineTrack>*, kInfoListCount> lists{};
    // CopyPage fills the member lists in place, so the pointers the views hold stay valid.
    for (std::size_t i = 0; i < lists.size(); ++i) lists[i] = &lists_[i];
    CopyPage(&header_, &intro_, lists);
    // An answer without an id still belongs to the page asked for.
    if (header_.track.id.empty()) header_.track.id = currentId_;
    LeavePage();
    tabs_.SetName(header_.track.name);
    tabs_.LayoutTabs();
    FillViews();
    if (const char16_t* caption = PlayCaption(kind_)) {
        play_.SetCaption(caption);
        play_.Show();
    } else {
        play_.Hide();
    }
    const InfoHistoryEntry* shown = history_.Shown();
    // ShowEntry set the scroll on an emptied page. It is applied again now that the elements have
    // their real heights, unless the strip has moved to another tab than the step's.
    if (shown && shown->tab == tabs_.Selected()) ShowView(shown->tab, shown->scroll);
    Invalidate();
}

void InfoBrowserWindow::OnImageReady() {
    if (IsOpen()) Invalidate();
}

// --- Page views -----------------------------------------------------------------------------------

void InfoBrowserWindow::FillViews() {
    // Runs for an empty page as well as for a loaded one, and feeds the elements of every view,
    // not just the one on show. Elements that depend on data are hidden when it is missing.
    const std::u16string& name = header_.track.name;
    for (auto& heading : names_) heading.SetText(name);
    trackArtists_.SetLinks(header_.artists);
    std::vector<IdName> album;
    // An album with only a name or only an id still gets a link; one with neither would leave an
    // empty entry in the line.
    if (!header_.album.id.empty() || !header_.album.name.empty()) album.push_back(header_.album);
    trackAlbum_.SetLinks(album);
    albumArtists_.SetLinks(header_.artists);
    std::vector<IdName> owner;
    if (!header_.owner.id.empty() || !header_.owner.name.empty()) owner.push_back(header_.owner);
    radioOwner_.SetLinks(owner);

    // Follows the loading and not the text: a loaded page with an empty introduction keeps the
    // element visible.
    const bool introSet = loaded_;
    for (IntroView* intro : {&artistIntro_, &albumIntro_, &radioIntro_}) {
        intro->SetText(introSet ? std::u16string_view(intro_) : std::u16string_view());
        if (introSet)
            intro->Show();
        else
            intro->Hide();
    }

    // lists_[0] feeds both the artist's featured tracks and the album's tracks. Both elements are
    // set, and the page on show decides which is seen.
    featuredList_.SetList(&lists_[0], false, false, true);
    featuredList_.SetHeight(featuredList_.ContentHeight());
    const bool featured = lists_[0].Size() > 0;
    for (GuiWidget* w :
         {static_cast<GuiWidget*>(&featuredHeader_), static_cast<GuiWidget*>(&featuredList_)}) {
        if (featured)
            w->Show();
        else
            w->Hide();
    }
    for (std::size_t s = 0; s < worksGrids_.size(); ++s) {
        AlbumTileGrid& grid = worksGrids_[s];
        // Section 0 takes lists_[1] and section 4 takes lists_[5]. The grids share one picture
        // cache.
        grid.SetList(&lists_[s + 1], &tiles_);
        grid.SetHeight(grid.ContentHeight());
        const bool any = grid.Count() > 0;
        for (GuiWidget* w : {static_cast<GuiWidget*>(&worksHeaders_[s]), static_cast<GuiWidget*>(&grid)}) {
            if (any)
                w->Show();
            else
                w->Hide();
        }
    }
    albumTracks_.SetList(&lists_[0], true, false, true);
    albumTracks_.SetHeight(albumTracks_.ContentHeight());
    if (lists_[0].Size() > 0 || loaded_) albumTracksHeader_.Show();
    // ClearPage also gets here before the window is made, when the pages have no parent; these are
    // skipped. The rest are stacked last, after heights and visibility are settled.
    for (auto& page : pages_)
        if (page.Parent()) page.Relayout();
}

void InfoBrowserWindow::StackViews() {
    // Each stack entry pairs an element with the gap above it, so the first entry carries the
    // page's top margin.
    constexpr std::int32_t kTop = 5, kAfterName = 10, kBetween = 5, kBetweenSections = 10;
    pages_[kViewTrack].SetStack({{&names_[kViewTrack], kTop},
                                 {&trackArtists_, kAfterName},
                                 {&trackAlbum_, kBetween},
                                 {&trackDetails_, kBetween}});
    pages_[kViewArtist].SetStack({{&names_[kViewArtist], kTop},
                                  {&artistIntro_, kAfterName},
                                  {&featuredHeader_, kBetween},
                                  {&featuredList_, kBetween}});
    std::vector<std::pair<GuiWidget*, std::int32_t>> works;
    for (std::size_t s = 0; s < worksGrids_.size(); ++s) {
        works.push_back({&worksHeaders_[s], s == 0 ? kTop : kBetweenSections});
        works.push_back({&worksGrids_[s], kBetween});
    }
    pages_[kViewWorks].SetStack(std::move(works));
    pages_[kViewAlbum].SetStack({{&names_[kViewAlbum], kTop},
                                 {&albumArtists_, kAfterName},
                                 {&albumIntro_, kBetween},
                                 {&albumTracksHeader_, kBetween},
                                 {&albumTracks_, kBetween}});
    pages_[kViewRadio].SetStack(
        {{&names_[kViewRadio], kTop}, {&radioOwner_, kAfterName}, {&radioIntro_, kBetween}});
}

// --- Window ---------------------------------------------------------------------------------------

bool InfoBrowserWindow::CreateWindowAndElements() {
    // Only the first opening centres the window, on the monitor under the pointer. Later ones keep
    // the bounds it already has, since placed_ outlives a close.
    if (!placed_) {
        std::int32_t cx = 0, cy = 0;
        platform::GetCursorPosition(cx, cy);
        const platform::ScreenRect monitor = platform::MonitorNearestPoint(cx, cy);
        Rect r{0, 0, kWidth, kHeight};
        RectCenterIn(r, Rect{monitor.x, monitor.y, monitor.w, monitor.h});
        SetBounds(r.x, r.y, r.w, r.h);
        placed_ = true;
    }
    pictures_.Reset(5, InfoPictureColumn::kPicture);
    tiles_.Reset(100, 174);
    // Only the top and bottom edges are given, so dragging changes the height and not the width.
    SetResizeEdges(kEdgeTop | kEdgeBottom);
    SetMaxSize(kMaxSize, kMaxSize);
    // 620 is less than 800, so the minimum width passed is 200; the minimum height is 320.
    SetMinSize(kWidth < kMaxSize ? 200 : kWidth, kMinHeight);
    // On failure no element has been attached yet, and ShowEntry stops there.
    if (!Create(platform::kNoWindow)) return false;
    // The dialog draws no caption; the title names it to the desktop's task lists and tools.
    platform::SetNativeWindowTitle(Hwnd(), "资料");
    // Navigate's own call came before this native window existed.
    SetTopmost(gSettings.topmost);

    tabs_.onTabClick = &InfoBrowserWindow::TabClicked;
    AddChild(&tabs_);
    AddChild(&content_);
    // The picture and the pages are children of content_, so Tick hides them together with it
    // while a page loads.
    content_.AddChild(&picture_);
    // In the order of View: the works page, with its large tiles, gets 60 and the others 20.
    const std::int32_t steps[kViewCount] = {20, 20, 60, 20, 20};
    for (std::size_t v = 0; v < pages_.size(); ++v) {
        pages_[v].Create(&content_, steps[v]);
        names_[v].SetHeight(InfoNameHeading::kHeight);
    }
    for (LinkLine* line : {&trackArtists_, &trackAlbum_, &albumArtists_, &radioOwner_})
        line->SetHeight(LinkLine::kHeight);
    trackDetails_.SetCaption(u"详细");
    featuredHeader_.SetCaption(u"代表曲目");
    albumTracksHeader_.SetCaption(u"专辑曲目");
    for (std::size_t s = 0; s < worksHeaders_.size(); ++s) worksHeaders_[s].SetCaption(kWorksCaptions[s]);
    for (SectionHeader* header : {&trackDetails_, &featuredHeader_, &albumTracksHeader_})
        header->SetHeight(SectionHeader::kHeight);
    for (auto& header : worksHeaders_) header.SetHeight(SectionHeader::kHeight);
    // Set before the introductions are created, because LayoutChanged does nothing without a page
    // and a change of height would not move the elements below.
    artistIntro_.page = &pages_[kViewArtist];
    albumIntro_.page = &pages_[kViewAlbum];
    radioIntro_.page = &pages_[kViewRadio];
    // The introductions wrap to their width: give them the page's before they are made.
    for (IntroView* intro : {&artistIntro_, &albumIntro_, &radioIntro_}) intro->SetBounds(5, 0, 300, 29);
    artistIntro_.Create(&pages_[kViewArtist]);
    albumIntro_.Create(&pages_[kViewAlbum]);
    radioIntro_.Create(&pages_[kViewRadio]);
    // The grids fade their tiles in Tick. DestroyElements has to remove each listener added here.
    for (auto& grid : worksGrids_) Gui::AddTickListener(&grid);
    StackViews();

    back_.SetCaption(u"后退");
    forward_.SetCaption(u"前进");
    close_.SetCaption(u"关闭");
    for (PushButton* button : {&back_, &forward_, &play_, &close_}) {
        // Layout only moves back, forward and close, so this size stays theirs; the play button is
        // widened there.
        button->SetBounds(0, 0, 80, 25);
        button->Create(this);
    }
    play_.Hide();
    spinner_.Create(20, this);
    Layout();
    // ClearPage ran before the pages had a parent, so the elements are filled once more to have
    // the pages stacked.
    FillViews();
    TakeFocus();
    return true;
}

// Runs on close and again in the destructor, so each step has to cope with elements already taken
// down. Listeners are removed before their elements are detached.
void InfoBrowserWindow::DestroyElements() {
    for (auto& grid : worksGrids_) Gui::RemoveTickListener(&grid);
    for (auto& page : pages_) page.Destroy();
    for (IntroView* intro : {&artistIntro_, &albumIntro_, &radioIntro_}) {
        Gui::RemoveTickListener(intro);
        intro->Detach();
    }
    picture_.Detach();
    content_.Detach();
    tabs_.Detach();
    for (PushButton* button : {&back_, &forward_, &play_, &close_}) button->Destroy();
    spinner_.Destroy();
    // Makes CurrentScroll answer -1 instead of asking a destroyed page.
    shownView_ = kViewNone;
}

void InfoBrowserWindow::Close() {
    // Has to come first: the tab and scroll are read from elements that the next call takes down.
    if (IsOpen()) SaveShown();
    DestroyElements();
    DialogWindow::Destroy();
    // The caches are emptied only after the elements drawing from them are detached.
    pictures_.Clear();
    tiles_.Clear();
    ClearPage();
    currentId_.clear();
    kind_ = -1;
}

void InfoBrowserWindow::ResetForTesting() {
    // Close writes the shown step to the history, so the history is cleared after it.
    Close();
    history_.Clear();
    placed_ = false;
}

void InfoBrowserWindow::Layout() {
    if (!IsOpen()) return;
    spinner_.Move((w_ - spinner_.GetWidth()) / 2, (h_ - spinner_.GetHeight()) / 2);
    tabs_.SetBounds(0, 0, w_, InfoTabStrip::kHeight);
    tabs_.LayoutTabs();
    // Held at zero for a window less than 65 high.
    const std::int32_t contentHeight = std::max(h_ - 65, 0);
    content_.SetBounds(0, kContentTop, w_, contentHeight);
    picture_.SetBounds(0, 0, InfoPictureColumn::kWidth, contentHeight);
    // Without the picture column the page takes the full width; ShowView therefore shows or hides
    // the column before calling here.
    const std::int32_t left = picture_.IsVisible() ? InfoPictureColumn::kWidth : 0;
    // The pages lie on top of each other in the same rectangle, and ShowView leaves at most one
    // visible.
    for (auto& page : pages_) page.SetBounds(left, 0, w_ - left, contentHeight);
    const std::int32_t y = h_ - kButtonRow;
    back_.Move(10, y);
    forward_.Move(90, y);
    // At a width of 620 play covers 410 to 530 and close starts at 530, while back and forward
    // fill 10 to 170.
    play_.SetBounds(w_ - 210, y, 120, play_.GetHeight());
    close_.Move(w_ - 90, y);
    Invalidate();
}

void InfoBrowserWindow::Tick(bool force) {
    if (IsOpen()) {
        // The buttons follow the history here on each tick, so the navigation methods need not
        // update them.
        if (history_.CanGoBack())
            back_.Enable();
        else
            back_.Disable();
        if (history_.CanGoForward())
            forward_.Enable();
        else
            forward_.Disable();
        const bool fetching = FetchRunning();
        // The spinner covers the page while it loads: a link under the pointer then leaves it,
        // and the page that returns is hit-tested again.
        if (fetching) {
            if (tabs_.IsVisible()) tabs_.MouseLeave();
            if (content_.IsVisible()) LeavePage();
            tabs_.Hide();
            content_.Hide();
            spinner_.Show();
        } else {
            // Content is hidden only on the first tick after loading, so the refresh is asked for
            // once and not on every tick.
            if (content_.IsHidden()) Gui::RequestCursorRefresh();
            tabs_.Show();
            content_.Show();
            spinner_.Hide();
        }
    }
    DialogWindow::Tick(force);
}

void InfoBrowserWindow::PaintBackground(bool) {
    Canvas& b = BackBuffer(false);
    b.SetColor(Theme::BodyColor(false) | 0xFF000000u);
    b.FillRect(0, InfoTabStrip::kHeight, w_, h_ - 63);
    b.SetColor(Theme::PanelColor(false) | 0xFF000000u);
    b.FillRect(0, 0, w_, InfoTabStrip::kHeight);
    // Painted after the body, so the strip wins where the two rectangles overlap.
    b.FillRect(0, h_ - 40, w_, 40);
    b.SetColor(WithAlpha(Theme::ContrastColor(), 0x20));
    b.DrawHLine(0, w_ - 1, h_ - 40);
}

void InfoBrowserWindow::OnButtonClick(GuiWidget* child) {
    if (child == &back_) {
        GoBack();
    } else if (child == &forward_) {
        GoForward();
    } else if (child == &close_) {
        Close();
    } else if (child == &play_) {
        // A copy with the id of the page on show, so what plays is the page's object whatever id
        // the answer carried, and header_ stays unchanged.
        OnlineTrack item = header_;
        item.track.id = currentId_;
        PlayFromPage(item);
    }
}

bool InfoBrowserWindow::OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) {
    if (vk == platform::VK_ESCAPE) {
        Close();
        return true;
    }
    return DialogWindow::OnWmKeyDown(vk, lParam);
}

std::intptr_t InfoBrowserWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    // Handled here because the default handling destroys the window at once, before the tab and
    // scroll are saved and the elements detached.
    if (msg == platform::WM_CLOSE) {
        Close();
        return 0;
    }
    return DialogWindow::HandleMessage(msg, wParam, lParam);
}

// --- The windows' operations ----------------------------------------------------------------------

void NavigateInfoBrowser(std::u16string_view serviceId) { GetInfoBrowserWindow().Navigate(serviceId); }
void CloseInfoBrowser() { GetInfoBrowserWindow().Close(); }
