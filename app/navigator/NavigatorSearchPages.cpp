/*
 * Runs the navigator's result pages and carries out clicks on their rows. A click copies the
 * result out of the shared list and then plays it, adds it or opens its page through the navigator
 * links. All pages exist from Create on, and ShowPage only changes which one is visible.
 */
#include "app/navigator/NavigatorSearchPages.h"

#include "app/musiclist/MusicListWindow.h"
#include "app/navigator/NavigatorLinks.h"
#include "core/util/ByteLock.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/GuiWindow.h"

namespace {

// The result at the row, copied under the list's lock; false when it has gone meanwhile.
bool ResultAt(const SearchResultView& view, int row, OnlineTrack& out) {
    SearchResultList& list = view.Results();
    ByteLockGuard guard(list.Lock());
    if (!list.IsValidIndex(row)) return false;
    // A copy, because the lock ends with this function and the play or add call runs after it.
    out = list.GetAtUnlocked(row);
    return true;
}

void PlayOrAdd(const OnlineTrack& item, bool play) {
    if (play)
        NavPlayItem(item);
    else
        NavAddItem(item);
    GetMusicListWindow().Invalidate();
}

}  // namespace

void NavigatorResultList::ActivateItem(int row, int button) {
    OnlineTrack item;
    if (!ResultAt(*this, row, item)) return;
    // Left plays and right adds; any other button value means the text was clicked.
    if (button == kLeftButton || button == kRightButton)
        PlayOrAdd(item, button == kLeftButton);
    else
        NavOpenInfoPage(item.track.id);
}

bool NavigatorResultList::DoubleClickItem(int row) {
    // Users cannot be played; their double click stays two clicks on the text.
    if (Kind() == kUserKind) return false;
    OnlineTrack item;
    if (!ResultAt(*this, row, item)) return false;
    PlayOrAdd(item, true);
    return true;
}

void NavigatorSearchPages::Create(GuiContainer* parent) {
    // Lets Create be called again: pages and container are detached before they are joined anew.
    Destroy();
    for (int kind = 0; kind < kSearchKindCount; ++kind) {
        NavigatorResultList& page = Page(kind);
        page.SetBounds(0, 0, w_, h_);
        page.Create(this, kind, false);
    }
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void NavigatorSearchPages::Destroy() {
    for (NavigatorResultList& page : pages_) page.Detach();
    Detach();
}

void NavigatorSearchPages::ShowPage(int tab) {
    if (!IsSearchKind(tab)) return;
    // Asked on each showing while the page is empty, so returning to a page without results
    // requests again.
    if (Page(tab).Count() == 0) NavRequestNextPage(tab);
    for (int kind = 0; kind < kSearchKindCount; ++kind) {
        if (kind == tab)
            Page(kind).Show();
        else
            Page(kind).Hide();
    }
    // There is no top window while the container isn't in one, and then there is nothing to
    // repaint.
    if (GuiWindow* window = TopWindow()) window->Invalidate();
}

void NavigatorSearchPages::ResetScroll() {
    for (NavigatorResultList& page : pages_) page.ResetScroll();
}

int NavigatorSearchPages::ShownPage() const {
    for (int kind = 0; kind < kSearchKindCount; ++kind)
        if (pages_[static_cast<std::size_t>(kind)].IsVisible()) return kind;
    return -1;
}

void NavigatorSearchPages::OnSize() {
    for (NavigatorResultList& page : pages_) page.SetSize(w_, h_);
}
