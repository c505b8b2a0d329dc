#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/ScrollBar.h"
#include "gui/elements/GuiContainer.h"

class BitmapCache;
class Canvas;
class RecommendationList;
class RecommendedTrack;

// The list's scroll bar: 17 across with a 7 px track and knob; its displayed value is the list's
// scroll offset.
class RecommendationScrollBar : public ScrollBar {
public:
    explicit RecommendationScrollBar(RecommendationList& list);
    void DisplayValueChanged() override;

private:
    RecommendationList& list_;
};

// The tracks the service recommends (Recommendations.h), as 58-pixel rows: the cover, which zooms
// in while its row is hovered and plays the track when clicked, the title and the recommendation
// text, which open the track's information page. The list is fetched once; the rows follow it
// through its modified mark. UI thread only; the recommendations are read under their list's lock.
class RecommendationList : public GuiContainer {
public:
    static constexpr std::int32_t kRowHeight = 58;
    static constexpr std::int32_t kScrollBarWidth = 17;
    static constexpr std::int32_t kFadeStep = 32;

    RecommendationList();
    ~RecommendationList() override;

    // Starts the fetch, makes the scroll bar (disabled, value 0), joins the parent and the tick.
    // The covers come from the cache (not owned; it outlives the list). Set the bounds first.
    void Create(GuiContainer* parent, BitmapCache* covers);
    void Destroy();

    // The scroll range over the rows; a list that fits disables the bar and scrolls back up.
    void UpdateRange();

    void OnSize() override;
    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    // Over a row's text, not its cover.
    bool ShowsHandCursor() const override;
    bool LButtonDown() override;
    void LButtonUp() override;
    void Wheel(std::int32_t notches) override;

    // --- State, for the panel, the tests and the probe --------------------------------------------
    int Count() const;
    std::int32_t ScrollOffset() const { return scrollOffset_; }
    void SetScrollOffset(std::int32_t offset) { scrollOffset_ = offset; }
    int HoverRow() const { return hoverRow_; }
    bool IsOverCover() const { return overCover_; }
    bool IsCoverPressed() const { return coverPressed_; }
    std::uint8_t HoverFade(int row) const;
    ScrollBar& ScrollBarControl() { return scrollBar_; }

private:
    void PaintRow(Canvas& canvas, const RecommendedTrack& track, std::uint32_t rowColor, std::uint8_t fade,
                  bool hovered);
    // The recommended track at the row, copied under the list's lock; false when it is gone.
    bool TrackAt(int row, RecommendedTrack& out) const;

    RecommendationScrollBar scrollBar_;
    BitmapCache* covers_ = nullptr;
    int hoverRow_ = -1;
    bool overCover_ = false;
    bool coverPressed_ = false;
    // The press that the list took (not its scroll bar's).
    bool pressed_ = false;
    std::int32_t scrollOffset_ = 0;
    // The hover fade of each row.
    std::vector<std::uint8_t> fades_;
};

// The holder of the recommendation list, which it keeps at its own size.
class RecommendationPanel : public GuiContainer {
public:
    void Create(GuiContainer* parent, BitmapCache* covers);
    void Destroy();
    void OnSize() override;
    RecommendationList& List() { return list_; }

private:
    RecommendationList list_;
};
