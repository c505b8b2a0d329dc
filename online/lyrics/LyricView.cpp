#include "online/lyrics/LyricView.h"

void LyricView::Reset() {
    verticalLastPosition = -1;
    horizontalLastPosition = -1;
    currentLine = -1;
    active = false;
    Clear();
}

// The display is filled in next; until then the views stay empty.
bool LyricView::UpdatePosition(std::int32_t) { return false; }
std::int32_t LyricView::LineEndTime(std::int32_t) const { return 0; }
void LyricView::MeasureLines() {}
void LyricView::DrawVertical(Surface&, int, int, int, int, int) {}
bool LyricView::UpdateHorizontalPosition(std::int32_t) { return false; }
void LyricView::DrawHorizontal(Surface&, int, int, int, int) {}
