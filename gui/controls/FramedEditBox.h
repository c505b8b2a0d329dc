#pragma once

#include <cstdint>

#include "gui/controls/RoundedEditBox.h"

// The ordinary text field of dialogs and option pages: an edit box in a flat rectangle 3 px
// wider on each side, lit while hovered or focused. UI thread only.
class FramedEditBox : public RoundedEditBox {
public:
    static constexpr std::int32_t kFrameMargin = 3;

    void Paint() override;
    void Redraw() override;
};
