#pragma once

#include "app/musiclist/LocalTrackView.h"
#include "app/musiclist/OnlineTrackView.h"
#include "app/musiclist/RadioView.h"
#include "app/musiclist/TrackArea.h"

// The music list window's right-hand side over the program's own track views: a local list in
// LocalTrackView, an album or playlist in OnlineTrackView (albums read-only), a collection of
// radios in RadioView. The views paint, filter and run their row menus themselves; the area
// chooses which one shows and hands the window's menus what they act on. UI thread only.
class TrackViewArea : public TrackArea {
public:
    void Create(GuiContainer* window) override;
    void Detach() override;
    void Layout(const Rect& tracks, const Rect& radios) override;
    void SetAddCommand(std::function<void(bool folder)> command) override;

    void HideAll() override;
    void ShowLocal(std::shared_ptr<LocalList> list) override;
    void ShowOnline(std::shared_ptr<OnlineList> list, bool readOnly) override;
    void ShowRadios(ListCollection& radios) override;
    TrackViewKind Shown() const override;
    Rect ShownRect() const override;
    GuiWidget* ShownView() override;

    void Filter(std::u16string_view text) override;
    void ClearFilter() override;
    void ResumeFilter() override;
    bool IsFiltered() const override;
    void CenterOnPlaying() override;

    bool IsReadOnly() const override;
    int FullSize() const override;
    int SelectedCount() const override;
    void SelectAllItems() override;
    void ClearSelection() override;
    void InvertSelection() override;
    void DeleteSelected() override;
    void DeleteAll() override;
    void SortBy(ListSortKey key) override;

    void ShowRowMenu(TrackViewKind kind, int row) override;

    // The views, for the window's tests and the probe.
    LocalTrackView& LocalView() { return local_; }
    OnlineTrackView& OnlineView() { return online_; }
    RadioView& RadiosView() { return radio_; }

private:
    // Runs `op` on the shown view of `self` (const or not).
    template <typename Self, typename Op>
    static void OnShownView(Self& self, Op op);

    LocalTrackView local_;
    OnlineTrackView online_;
    RadioView radio_;
};
