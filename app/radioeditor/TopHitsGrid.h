#pragma once

#include <array>
#include <cstdint>

#include "gui/controls/BusySpinner.h"
#include "gui/controls/ImageButton.h"
#include "gui/elements/GuiContainer.h"
#include "library/lists/PlayableList.h"
#include "library/tracks/OnlineTrack.h"

// Where the grids take the top hits from: the top-hits fetch (TopHits.h) unless a test puts its
// own lists in its place. Null members restore the fetch's.
struct TopHitsSource {
    bool (*start)(int kind) = nullptr;
    PlayableList<OnlineTrack>* (*list)(int kind) = nullptr;
};
void SetTopHitsSourceForTesting(const TopHitsSource& source);

// Twelve of the service's top hits of one kind as cells to pick from, paged by twelve with
// wrapping; a spinner turns until the kind's top hits are there. A press on a filled cell picks
// its entry. A member of its kind page; UI thread only.
class TopHitsGrid : public GuiContainer {
public:
    static constexpr std::int32_t kCells = 12;

    void Create(std::int32_t kind, GuiContainer* parent);
    void Destroy();
    // Asks for the top hits and fills the cells from the offset.
    void Refresh();
    void PageBy(std::int32_t delta);
    std::int32_t Offset() const { return offset_; }
    // The entry index a cell shows, -1 when empty.
    std::int32_t CellEntry(std::int32_t cell) const { return cells_[static_cast<std::size_t>(cell)]; }
    Rect CellRect(std::int32_t cell) const;
    std::int32_t CellAt(std::int32_t x, std::int32_t y) const;
    ImageButton& PreviousButton() { return previous_; }
    ImageButton& NextButton() { return next_; }
    BusySpinner& Spinner() { return spinner_; }

    void (*onPick)(const OnlineTrack& entry) = nullptr;

    void OnSize() override;
    void Tick(bool force) override;
    void Paint() override;
    void OnImageButtonClick(GuiWidget* child) override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;

private:
    void Place();

    std::int32_t kind_ = 0;
    std::int32_t offset_ = 0;
    std::array<std::int32_t, kCells> cells_{};
    std::int32_t hovered_ = -1;
    ImageButton previous_;
    ImageButton next_;
    BusySpinner spinner_;
};
