/*
 * Runs the music list window: builds its children, decides which of them show, and paints around
 * them. Open creates the native window and its children and Close takes them down, so the layout,
 * display and tick steps first check IsOpen. The selected tab and list in the global collections
 * drive the display: ShowSelectedCategory picks a list column and then calls ShowSelectedList,
 * which fills the track area. BeginBusy and EndBusy nest through busy_ and put a spinner in place
 * of the children while files come in. Tick advances the scan progress and the fade that the paint
 * methods draw, and HandleMessage turns messages into menus and commands.
 */
#include "app/musiclist/MusicListWindow.h"

#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "app/musiclist/MusicListGeometry.h"
#include "app/player/MainPlayerWindow.h"
#include "app/skins/PlayerSkin.h"
#include "core/services/AppMessages.h"
#include "core/settings/Settings.h"
#include "core/util/Trim.h"
#include "engine/player/PlayerCommands.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingWorkers.h"
#include "library/filling/FolderScanCounters.h"
#include "platform/window/NativeWindow.h"

namespace {

// Replaces the top byte: 0xFF112233 with alpha 0x40 becomes 0x40112233. An alpha above 255 would
// lose its upper bits in the shift.
constexpr std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (alpha << 24) | (rgb & 0x00FFFFFFu);
}

// The columns' kinds and collections, in the order of the window's array.
struct ColumnKind {
    std::uint8_t kind;
    ListCollection* collection;
};
// Open pairs entry i with columns_[i], so the table needs an entry for each column. The kind is
// also what ColumnOfKind looks up.
const std::array<ColumnKind, 4> kColumnKinds = {{{LIST_KIND_ALBUM, &gAlbums},
                                                 {LIST_KIND_KODDREL, &gKoddrelLists},
                                                 {LIST_KIND_LOCAL, &gLocalLists},
                                                 {LIST_KIND_PLAYLIST, &gPlaylists}}};

}  // namespace

MusicListWindow& GetMusicListWindow() {
    // Kept to the very end of the process, like the player windows: destroyed among the
    // exit-time destructors it would reach into the toolkit's registries (ticks, docking),
    // which may be gone by then. The run loop closes its native window before the program ends.
    static MusicListWindow* const window = new MusicListWindow();
    return *window;
}

MusicListWindow::MusicListWindow() : area_(MakeTrackArea()) {
    SetResizeEdges(kEdgeLeft | kEdgeRight | kEdgeTop | kEdgeBottom | kEdgeTopLeft | kEdgeTopRight |
                   kEdgeBottomLeft | kEdgeBottomRight);
    SetMaxSize(800, 800);
    SetMinSize(280, 204);
    SetBounds(kDefaultBounds.x, kDefaultBounds.y, kDefaultBounds.w, kDefaultBounds.h);
    SetCaptionButtons(kCaptionClose);
    EnableDropTarget();
    menuBar_.SetWindow(this);
}

MusicListWindow::~MusicListWindow() { Close(); }

// The order of the calls fixes each item's index, which HandleMessage maps to the New, Edit and
// View menus as 0, 1 and 2. The second argument is the left edge of a 15-pixel icon in the shared
// image.
void MusicListWindow::FillMenuBarItems() {
    Surface& icons = Skin::Icon15();
    const auto item = [&](const char16_t* text, std::int32_t x) {
        MenuBarItem bar;
        bar.text = text;
        bar.icon.image = &icons;
        bar.icon.rect = {x, 0, 15, 15};
        items_.Append(bar);
    };
    item(u"新建", 0);
    item(u"编辑", 45);
    item(u"显示", 30);
}

bool MusicListWindow::Open() {
    if (IsOpen()) Close();
    const MainPlayerWindow& main = GetMainPlayerWindow();
    const platform::WindowHandle owner =
        main.Hwnd() != platform::kNoWindow ? main.Hwnd() : AppMessageWindow::Handle();
    if (!FramedWindow::Create(owner)) {
        // Close runs here before the children are created, so its steps must cope with ones that
        // were never made.
        Close();
        return false;
    }
    platform::SetNativeWindowTitle(Hwnd(), "音乐列表");
    if (items_.Size() == 0) FillMenuBarItems();
    menuBar_.Create(&items_, this);
    search_.SetBounds(w_ - 120, 2, 100, SearchBox::kHeight);
    search_.SetPlaceholder(u"列表内搜索");
    search_.Create(this);
    category_.SetBounds(0, MusicListGeometry::kBarHeight, 10, h_ - MusicListGeometry::kBarHeight);
    category_.Create(this);
    // Seeds the columns with the saved width, which Layout below reads back from columns_[0] and
    // limits.
    const Rect first{category_.GetX() + category_.GetWidth() + 1, 25, gSettings.musicSetWidth, h_ - 27};
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        SetBoundsFromRect(first, columns_[i]);
        columns_[i].SetKind(this, kColumnKinds[i].kind, *kColumnKinds[i].collection);
        columns_[i].Hide();
    }
    area_->Create(this);
    // The local view's add items run the New menu's, so the window is busy while files come in.
    area_->SetAddCommand([this](bool folder) { NewMenuCommand(folder ? 5 : 4); });
    spinner_.Hide();
    spinner_.Create(MusicListGeometry::kSpinnerSize, this);
    Layout();
    ShowSelectedList();
    ShowSelectedCategory();
    highlightAlpha_ = 255;
    highlightTarget_ = false;
    return true;
}

void MusicListWindow::Close() {
    // After this reset, an EndBusy that comes later finds 0 and leaves the children alone.
    busy_ = 0;
    dropZone_ = kZoneNone;
    items_.Clear();
    menuBar_.Destroy();
    search_.Destroy();
    category_.Destroy();
    for (ListOfListsColumn& column : columns_) column.Detach();
    area_->Detach();
    spinner_.Destroy();
    FramedWindow::Destroy();
}

// Open closes an open window first, so this rebuilds it at the default place, and opens a closed
// one.
void MusicListWindow::ResetPosition() {
    SetBounds(kDefaultBounds.x, kDefaultBounds.y, kDefaultBounds.w, kDefaultBounds.h);
    Open();
}

// Works with the window closed too: BeginBusy and EndBusy then touch just the counter, the
// progress and the main windows.
void MusicListWindow::AddCommandLinePath(std::u16string_view path) {
    BeginBusy();
    AddPathToDefaultList(path);
    EndBusy();
}

// Callers must expect null: some tabs have no column, and the kinds are assigned in Open.
ListOfListsColumn* MusicListWindow::ColumnOfKind(std::uint8_t kind) {
    for (ListOfListsColumn& column : columns_)
        if (column.Kind() == kind) return &column;
    return nullptr;
}

ListOfListsColumn* MusicListWindow::ShownColumn() {
    for (ListOfListsColumn& column : columns_)
        if (column.IsVisible() && column.Parent() == this) return &column;
    return nullptr;
}

void MusicListWindow::Layout() {
    if (IsOpen()) {
        const MusicListGeometry g =
            ComputeMusicListGeometry(w_, h_, category_.GetWidth(), columns_[0].GetWidth());
        SetBoundsFromRect(g.menuBar, menuBar_);
        SetBoundsFromRect(g.searchBox, search_);
        SetBoundsFromRect(g.category, category_);
        // The width is read from columns_[0], limited, and written back to the setting and the
        // columns. In a window 280 wide a width of 200 becomes 112, and stays 112 if the window
        // grows.
        gSettings.musicSetWidth = g.columns.w;
        for (ListOfListsColumn& column : columns_) SetBoundsFromRect(g.columns, column);
        area_->Layout(g.tracks, g.radios);
        SetBoundsFromRect(g.spinner, spinner_);
    }
    FramedWindow::Layout();
}

void MusicListWindow::SetColumnWidthAndLayout(std::int32_t width) {
    // The first column carries the width for all; Layout limits it and copies it to the others.
    columns_[0].SetWidth(width);
    Layout();
}

void MusicListWindow::RefreshNowPlaying() {
    if (!IsOpen()) return;
    area_->CenterOnPlaying();
    Invalidate();
}

void MusicListWindow::ShowSelectedCategory() {
    // While busy the children stay hidden behind the spinner, whatever a path handed over
    // meanwhile selects; the outermost end of the busy state shows the selection then.
    if (!IsOpen() || busy_ > 0) return;
    ClearSearch();
    for (ListOfListsColumn& column : columns_) column.Hide();
    const std::uint8_t kind = gTabs.GetSelectedKind();
    // Kinds 2, 3, 7 and 11 have a column. During Open the category column selects a first tab
    // before the columns exist.
    ListOfListsColumn* column = ColumnOfKind(kind);
    if (column && column->Collection()) {
        ListCollection* collection = column->Collection();
        column->Show();
        column->UpdateScrollRange();
        column->EnsureVisible(collection->FirstSelectedIndex());
        // Centring comes last, so for a playing column it overrides the scroll to the selected
        // row.
        if (kind != LIST_KIND_KODDREL && column->IsPlayingKind())
            column->CenterOn(collection->GetFocusIndex());
    }
    // This call sets highlightTarget_ to true, hence the reset to false after it: a tab change
    // fades in the columns and tracks together.
    ShowSelectedList();
    if (highlightAlpha_ == 0) highlightAlpha_ = 255;
    highlightTarget_ = false;
    Invalidate();
}

// Hides the views first, so a tab without a case here, or a selected separator, leaves the track
// area empty.
void MusicListWindow::ShowSelectedList() {
    if (!IsOpen() || busy_ > 0) return;
    area_->HideAll();
    switch (gTabs.GetSelectedKind()) {
        case LIST_KIND_ARTIST_RADIO:
            area_->ShowRadios(gArtistRadios);
            break;
        case LIST_KIND_FEATURED_RADIO:
            area_->ShowRadios(gFeaturedRadios);
            break;
        case LIST_KIND_ELEMENT_RADIO:
            area_->ShowRadios(gElementRadios);
            break;
        case LIST_KIND_ALBUM:
            area_->ShowOnline(GetDisplayedOnlineList(), true);
            break;
        case LIST_KIND_PLAYLIST:
            if (gPlaylists.GetSelectedKind() != LIST_KIND_SEPARATOR)
                area_->ShowOnline(GetDisplayedOnlineList(), false);
            break;
        case LIST_KIND_LOCAL:
            if (gLocalLists.GetSelectedKind() != LIST_KIND_SEPARATOR)
                area_->ShowLocal(GetDisplayedLocalList());
            break;
        default:
            break;
    }
    area_->CenterOnPlaying();
    // A radio view takes neither the new fade nor the search reset here; on a tab change
    // ShowSelectedCategory does both itself.
    if (area_->Shown() != TrackViewKind::Radio) {
        if (highlightAlpha_ == 0) highlightAlpha_ = 255;
        ClearSearch();
    }
    highlightTarget_ = true;
    Invalidate();
}

// Calls may nest, and each needs its EndBusy. The main windows are disabled per call, while the
// children are hidden by the outermost call alone.
void MusicListWindow::BeginBusy() {
    DisableMainWindows();
    if (busy_++ > 0) return;
    progress_ = 0;
    if (!IsOpen()) return;
    spinner_.Show();
    menuBar_.Hide();
    category_.Hide();
    for (ListOfListsColumn& column : columns_) column.Hide();
    area_->HideAll();
    Invalidate();
}

void MusicListWindow::EndBusy() {
    // A Close in between has already ended the busy state; the main windows' count still pairs.
    const bool outermost = busy_ == 1;
    // Counted down before the selection is shown, because ShowSelectedCategory returns at once
    // while busy_ is above 0. With two nested calls the inner end goes from 2 to 1 and shows
    // nothing.
    if (busy_ > 0) --busy_;
    if (outermost && IsOpen()) {
        spinner_.Hide();
        menuBar_.Show();
        category_.Show();
        ShowSelectedCategory();
    }
    EnableMainWindows();
}

void MusicListWindow::ClearSearch() {
    search_.Clear();
    area_->ClearFilter();
}

void MusicListWindow::OnEditNotify(GuiWidget* child) {
    if (child != &search_) return;
    area_->Filter(search_.Text());
    Invalidate();
}

void MusicListWindow::OnChildFocus(GuiWidget* child) {
    if (child == &search_ && search_.HasNonBlankText()) area_->ResumeFilter();
}

void MusicListWindow::Tick(bool force) {
    if (IsOpen()) {
        if (busy_ > 0) {
            const std::int32_t found = GetFolderScanFound();
            const std::int32_t handled = GetFolderScanHandled();
            std::int32_t progress = 0;
            // A count of 0 would divide by zero below, so the bar stays empty instead.
            if (found > 0) {
                // Multiplied in 64 bits, so a large count times the width cannot overflow before
                // the division.
                progress = static_cast<std::int32_t>(std::int64_t{handled} * kProgressWidth / found);
                // Integer division gives 0 when little of a large scan is done. One pixel marks
                // the start and also ends the scanning text, which PaintBusyProgress draws only at
                // 0.
                if (handled > 0 && progress < 1) progress = 1;
                if (progress > kProgressWidth) progress = kProgressWidth;
            }
            if (progress != progress_) {
                progress_ = progress;
                Invalidate();
            }
        }
        // Checked on each tick, so the box comes and goes as FullSize leaves or reaches 0, with no
        // call needed from the code that changed the list.
        const bool searchable = area_->Shown() != TrackViewKind::None && area_->FullSize() > 0;
        if (searchable && search_.IsHidden()) search_.Show();
        if (!searchable && search_.IsVisible()) search_.Hide();
        if (StepToward(highlightAlpha_, 0, kHighlightStep)) Invalidate();
    }
    FramedWindow::Tick(force);
}

void MusicListWindow::PaintBackground(bool partial) {
    (void)partial;
    Canvas& b = BackBuffer(false);
    const std::uint32_t body = Theme::BodyColor(false);
    // The children are hidden while busy, so the panel, bar and dividers around them are left out
    // too.
    if (busy_ > 0) {
        b.SetColor(body);
        b.FillRect(0, 0, w_, h_);
        return;
    }
    const std::int32_t bar = MusicListGeometry::kBarHeight;
    b.SetColor(Theme::PanelColor(false));
    b.FillRect(0, bar, category_.GetWidth(), h_ - bar);
    b.SetColor(body);
    b.FillRect(category_.GetWidth(), bar, w_ - category_.GetWidth(), h_ - bar);
    b.FillRect(0, 0, w_, bar);
    b.SetColor(0x30000000u);
    b.DrawHLine(1, w_ - 2, 0);
    b.SetColor(WithAlpha(Theme::ContrastColor(), 0x40));
    b.DrawHLine(0, w_ - 1, bar - 1);
    if (const ListOfListsColumn* column = ShownColumn()) {
        b.DrawVLine(column->GetX() + column->GetWidth() - 1, bar, h_ - 1);
    }
}

// Order decides what covers what: drop overlay, then fade, then what FramedWindow paints, and the
// busy progress on top.
void MusicListWindow::PaintOverlay() {
    Canvas& b = BackBuffer(false);
    if (dropZone_ > kZoneNone) PaintDropOverlay(b);
    if (highlightAlpha_ > 0) {
        const MusicListGeometry g =
            ComputeMusicListGeometry(w_, h_, category_.GetWidth(), columns_[0].GetWidth());
        // A new list fades in the track rectangle alone; a new tab uses the radio rectangle, which
        // begins right of the category column and so includes the list columns.
        const Rect target = highlightTarget_ ? g.tracks : g.radios;
        b.SetColor(WithAlpha(Theme::BodyColor(false), static_cast<std::uint32_t>(highlightAlpha_)));
        b.FillRect(target.x, target.y, target.w, target.h);
    }
    FramedWindow::PaintOverlay();
    if (busy_ > 0) PaintBusyProgress(b);
}

void MusicListWindow::PaintDropOverlay(Canvas& b) {
    // Mirrors AddDrop: the local view adds to the displayed list, while the other zones make a new
    // list, so the overlay then covers the whole window.
    const bool local = dropZone_ == kZoneLocal;
    const Rect r = local ? area_->ShownRect() : Rect{0, 0, w_, h_};
    b.SetColor(WithAlpha(Theme::BodyColor(false), 0xF0));
    b.FillRect(r.x, r.y, r.w, r.h);
    // Centres a 40-pixel band: for y 25 and height 240 it starts at 125, with its lines at 126 and
    // 163.
    const std::int32_t band = r.y + (r.h - 40) / 2;
    b.SetColor(0x30000000u);
    b.FillRect(r.x, band, r.w, 40);
    b.SetColor(0x30FFFFFFu);
    b.DrawHLine(r.x, r.x + r.w - 1, band + 1);
    b.DrawHLine(r.x, r.x + r.w - 1, band + 38);
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    b.SetColor(Theme::TextColor(false, false));
    DrawText(b, GetGuiFont(kGuiFontNormal), local ? u"添加到本地列表" : u"新建本地列表", r, &format);
}

void MusicListWindow::PaintBusyProgress(Canvas& b) {
    const std::int32_t x = (w_ - kProgressWidth) / 2;
    // Twenty pixels below the middle: at height 400 the bar is at 220, clear of the spinner that
    // ends at 210.
    const std::int32_t y = (h_ + 40) / 2;
    const std::uint32_t text = Theme::TextColor(false, false);
    b.SetColor(WithAlpha(text, 0x80));
    b.FillRect(x, y, progress_, 3);
    b.SetColor(WithAlpha(text, 0x20));
    b.FillRect(x + progress_, y, kProgressWidth - progress_, 3);
    if (progress_ == 0 && IsFolderScanCounting()) {
        platform::TextFormat format;
        format.align = platform::TextAlign::Center;
        format.lineAlign = platform::TextAlign::Center;
        b.SetColor(WithAlpha(text, 0x80));
        DrawText(b, GetGuiFont(kGuiFontNormal), u"开始扫描文件夹\n请稍等", Rect{x, y, kProgressWidth, 40},
                 &format);
    }
}

// Apart from WM_CLOSE, messages handled here still go on to FramedWindow.
std::intptr_t MusicListWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (msg) {
        case platform::WM_CLOSE:
            Close();
            return 0;
        case WM_APP_COMMAND:
            // wParam tells the drop-down and lParam the chosen item; both are needed, since item
            // ids repeat between menus.
            if (wParam == kNewMenu)
                NewMenuCommand(lParam);
            else if (wParam == kEditMenu)
                EditMenuCommand(lParam);
            else if (wParam == kViewMenu)
                ViewMenuCommand(lParam);
            break;
        case WM_APP_NOTIFY:
            if (wParam == NOTIFY_SHOW_CONTEXT_MENU) {
                if (lParam == 0)
                    ShowNewMenu();
                else if (lParam == 1)
                    ShowEditMenu();
                else if (lParam == 2)
                    ShowViewMenu();
            } else if (wParam == NOTIFY_LOCAL_TRACK_MENU)
                area_->ShowRowMenu(TrackViewKind::Local, static_cast<int>(lParam));
            else if (wParam == NOTIFY_ONLINE_TRACK_MENU)
                area_->ShowRowMenu(TrackViewKind::Online, static_cast<int>(lParam));
            else if (wParam == NOTIFY_RADIO_MENU)
                area_->ShowRowMenu(TrackViewKind::Radio, static_cast<int>(lParam));
            break;
        case WM_APP_ITEM_MENU:
            ShowItemMenu(static_cast<std::uint8_t>(wParam), static_cast<int>(lParam));
            break;
        default:
            break;
    }
    return FramedWindow::HandleMessage(msg, wParam, lParam);
}

// A kind without a column is ignored.
void MusicListWindow::ShowItemMenu(std::uint8_t kind, int row) {
    if (ListOfListsColumn* column = ColumnOfKind(kind)) column->ShowItemMenu(row);
}
