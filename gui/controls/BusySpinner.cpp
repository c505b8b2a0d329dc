/*
 * Draws a ring of dots by laying eight cells of a skin sheet over one another at the same spot,
 * each with its own opacity. Tick moves a frame counter through 0 to 31 and asks for a redraw;
 * both paint methods turn that counter into opacities with CellIntensities and share the loop in
 * ForLitCells. Until Create has accepted a size, size_ holds a value that both paint methods
 * refuse.
 */
#include "gui/controls/BusySpinner.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"

std::array<std::uint8_t, 8> BusySpinner::CellIntensities(std::int32_t frame) {
    std::array<std::int32_t, 8> sums{};
    // Four neighbouring k fall into each cell, so at frame 0 cell 0 gets 0+1+2+3 = 6 and cell 7
    // gets 28+29+30+31 = 118. No sum exceeds 118, so the later narrowing to a byte loses nothing.
    for (std::int32_t k = 0; k < 32; ++k) sums[static_cast<std::size_t>(((frame + k) >> 2) & 7)] += k;
    std::array<std::uint8_t, 8> out{};
    for (std::size_t c = 0; c < 8; ++c) out[c] = static_cast<std::uint8_t>(sums[c]);
    return out;
}

bool BusySpinner::Create(std::int32_t size, GuiContainer* parent) {
    Destroy();
    if (size != 10 && size != 20) return false;
    size_ = size;
    SetSize(size, size);
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
    return true;
}

void BusySpinner::Tick(bool) {
    if (!IsShownInWindow()) return;
    // The mask wraps 31 to 0. The bright end moves on by one cell every four frames, so 32 frames
    // are one full turn.
    frame_ = (frame_ + 1) & 31;
    Redraw();
}

namespace {

// Runs draw(sheet, cell, intensity) for every lit cell of the frame with that cell selected.
template <typename Draw>
void ForLitCells(std::int32_t frame, std::int32_t size, Draw draw) {
    Surface& sheet = size == 20 ? Skin::Loading() : Skin::LoadingSmall();
    if (sheet.IsEmpty()) return;
    const auto intensities = BusySpinner::CellIntensities(frame);
    for (std::int32_t c = 0; c < 8; ++c) {
        const std::uint8_t intensity = intensities[static_cast<std::size_t>(c)];
        if (intensity == 0) continue;
        CellScope cell(sheet, Rect{c * size, 0, size, size});
        if (cell.active()) draw(sheet, intensity);
    }
}

}  // namespace

void BusySpinner::Paint() {
    if (size_ != 10 && size_ != 20) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect abs = AbsoluteRect();
    // The theme's own alpha is cleared because each cell's intensity takes the top byte.
    const std::uint32_t text = Theme::TextColor(true) & 0x00FFFFFFu;
    ForLitCells(frame_, size_, [&](Surface& sheet, std::uint8_t intensity) {
        canvas->SetColor(text | (std::uint32_t{intensity} << 24));
        canvas->DrawSurfaceTinted(sheet, abs.x, abs.y, 0);
    });
}

void BusySpinner::PaintAlpha() {
    if (size_ != 10 && size_ != 20) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect abs = AbsoluteRect();
    ForLitCells(frame_, size_, [&](Surface& sheet, std::uint8_t intensity) {
        canvas->UnionAlpha(sheet, abs.x, abs.y, intensity);
    });
}
