#pragma once

#include <array>
#include <cstdint>

#include "gui/elements/GuiContainer.h"

// The ring of eight dots that turns while something takes long ("LOADING", or its 2:1 copy for
// the small size). A member of its window object; UI thread only.
class BusySpinner : public GuiWidget {
public:
    // Destroy; only sizes 10 and 20 are taken (anything else leaves it detached and returns
    // false); the element becomes size x size, joins the parent and the tick.
    bool Create(std::int32_t size, GuiContainer* parent);
    void Destroy() { Detach(); }

    // While it and its ancestors up to the window are shown: the next of 32 frames, redraw.
    void Tick(bool force) override;
    void Paint() override;
    void PaintAlpha() override;

    std::int32_t Frame() const { return frame_; }
    void SetFrame(std::int32_t frame) { frame_ = frame & 31; }
    std::int32_t Size() const { return size_; }

    // The opacity of each of the eight cells at a frame: the sum of k over k = 0 .. 31 with
    // ((frame + k) >> 2) & 7 == cell; the cell the frame reached last is the brightest (118).
    static std::array<std::uint8_t, 8> CellIntensities(std::int32_t frame);

private:
    std::int32_t frame_ = 0;
    std::int32_t size_ = 40;
};
