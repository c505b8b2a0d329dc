#pragma once

#include <cstdint>

#include "gui/elements/GuiWidget.h"
#include "library/tracks/OnlineTrack.h"

// The element-radio editor's search results of one kind, a row each, scrolled by the wheel; the
// next page is asked for as the last rows come into view. A press on a row picks its entry and
// says whether it was on the name (part 0) or elsewhere on the row (part 1). A member of its kind
// page; UI thread only.
class EditorResultList : public GuiWidget {
public:
    static constexpr std::int32_t kRowHeight = 21;

    void Create(std::int32_t kind, GuiContainer* parent);
    void Destroy();
    // Back to the top.
    void Reset();
    std::int32_t RowAt(std::int32_t y) const;
    std::int32_t FirstRow() const { return first_; }

    void (*onPick)(const OnlineTrack& entry, std::int32_t part) = nullptr;

    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;
    void Wheel(std::int32_t notches) override;

private:
    std::int32_t VisibleRows() const { return h_ / kRowHeight; }
    void AskForMore();

    std::int32_t kind_ = 0;
    std::int32_t first_ = 0;
    std::int32_t hovered_ = -1;
};
