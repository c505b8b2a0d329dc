#pragma once

#include "app/lists/PlainRowPainter.h"
#include "app/musiclist/TrackArea.h"

// The track area over the plain list views: local tracks, online tracks and radios each in a
// plainly painted SelectableListView, filtered by ListFilter. It stands in for the program's own
// track views, which take its place through MakeTrackArea. UI thread only.
class PlainTrackArea : public TrackArea {
public:
    void Create(GuiContainer* window) override;
    void Detach() override;
    void Layout(const Rect& tracks, const Rect& radios) override;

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

    // The views, for the window's tests.
    PlainListView<LocalList>& LocalView() { return local_; }
    PlainListView<OnlineList>& OnlineView() { return online_; }
    PlainListView<ListCollection>& RadioView() { return radio_; }

private:
    // The shown view's own list (not its filtered copy), by kind.
    template <typename Op>
    void OnShownList(Op op) const;

    PlainListView<LocalList> local_;
    PlainListView<OnlineList> online_;
    PlainListView<ListCollection> radio_;
    bool onlineReadOnly_ = false;
};
