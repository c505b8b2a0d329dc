#pragma once

#include <cstdint>

#include "gui/elements/GuiContainer.h"
#include "gui/surface/Surface.h"

// A 20 x 20 element showing the current play order's icon with a dark halo; it fades out as the
// window's hover fade rises. A member of its window object; UI thread only.
class PlayOrderIndicator : public GuiWidget {
public:
    ~PlayOrderIndicator() override;

    // Destroy, size 20 x 20, append to the parent, join the tick.
    void Create(GuiContainer* parent);
    void Destroy();

    void SetHoverFade(std::uint8_t fade) { hoverFade_ = fade; }
    // The order whose icon is made (-1 before the first tick).
    std::int32_t ShownOrder() const { return order_; }
    // (765 - 3 * hover fade) / 4, 0 when the fade is above 253.
    std::uint8_t IconAlpha() const;

    // Makes the icon and its glow again when the play order changed.
    void Tick(bool force) override;
    void Paint() override;
    void PaintAlpha() override;

protected:
    // The play order to show (GetPlayOrder).
    virtual std::int32_t CurrentOrder() const;

private:
    std::int32_t order_ = -1;
    std::uint8_t hoverFade_ = 0;
    Surface icon_;
    Surface glow_;
};
