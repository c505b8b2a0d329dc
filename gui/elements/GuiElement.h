#pragma once

#include <cstdint>

#include "gui/surface/Rect.h"

// A rectangle relative to its parent's top-left corner. Sizes are never negative. UI thread only.
class GuiElement {
public:
    virtual ~GuiElement() = default;

    // Negative sizes become 0; OnSize runs when the size changed.
    virtual void SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    virtual void Move(std::int32_t x, std::int32_t y);
    virtual void SetX(std::int32_t x);
    virtual void SetY(std::int32_t y);
    virtual void SetSize(std::int32_t w, std::int32_t h);
    virtual void SetWidth(std::int32_t w);
    virtual void SetHeight(std::int32_t h);
    virtual void GetRect(Rect& out) const;
    virtual std::int32_t GetX() const { return x_; }
    virtual std::int32_t GetY() const { return y_; }
    virtual std::int32_t GetWidth() const { return w_; }
    virtual std::int32_t GetHeight() const { return h_; }
    virtual void OnSize() {}

    Rect GetRect() const { return {x_, y_, w_, h_}; }
    // y + h.
    std::int64_t Bottom() const { return std::int64_t{y_} + h_; }

protected:
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t w_ = 0;
    std::int32_t h_ = 0;
};

// SetBounds with the rectangle's values.
inline void SetBoundsFromRect(const Rect& r, GuiElement& e) { e.SetBounds(r.x, r.y, r.w, r.h); }
