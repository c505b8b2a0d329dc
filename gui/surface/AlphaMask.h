#pragma once

#include <cstdint>
#include <memory>

#include "gui/surface/Rect.h"

// An 8-bit single-channel raster with a clip, for building glows and shadows. Rows are the width
// rounded up to a multiple of 4 bytes apart, and the height is padded to a multiple of 4 rows.
// The bytes are not cleared on allocation. No lock of its own; owners guard shared masks.
class AlphaMask {
public:
    AlphaMask() = default;
    AlphaMask(const AlphaMask&) = delete;
    AlphaMask& operator=(const AlphaMask&) = delete;
    AlphaMask(AlphaMask&& other) noexcept;
    AlphaMask& operator=(AlphaMask&& other) noexcept;
    ~AlphaMask() = default;

    // Makes the mask w x h (clip = whole). The same size keeps the bytes. Returns false and frees
    // the mask when a size is not positive or over the surfaces' limits, or memory is short.
    bool Resize(std::int32_t w, std::int32_t h);
    // Size 0; the clip keeps its values.
    void Free();
    // Same rules as the surface's: cut to the mask; false (clip unchanged) when it misses it.
    bool SetClipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    void GetClipRect(Rect* out) const;

    std::uint8_t* const* Rows() const { return rows_.get(); }
    std::uint8_t* Row(std::int32_t y) const;
    bool IsEmpty() const { return rows_ == nullptr; }
    std::int32_t Stride() const { return stride_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t ClipLeft() const { return clipLeft_; }
    std::int32_t ClipTop() const { return clipTop_; }
    std::int32_t ClipRight() const { return clipRight_; }
    std::int32_t ClipBottom() const { return clipBottom_; }
    std::int32_t ClipWidth() const { return clipRight_ - clipLeft_ + 1; }
    std::int32_t ClipHeight() const { return clipBottom_ - clipTop_ + 1; }

    // 0 into every byte of the clip area.
    void Clear();
    // The byte, or 0 outside the clip (or when empty).
    std::uint8_t Get(std::int32_t x, std::int32_t y) const;
    // In place, top row first and each row left to right: every byte of the clip area becomes the
    // truncated average of its 3 x 3 neighbourhood inside the clip, read as it stands at that
    // moment (so the neighbours above and to the left are already blurred). Nothing unless the
    // clip area is at least 3 x 3.
    void Blur3x3();

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t clipTop_ = 0;
    std::int32_t clipBottom_ = -1;
    std::int32_t clipLeft_ = 0;
    std::int32_t clipRight_ = -1;
    std::unique_ptr<std::uint8_t[]> block_;
    std::unique_ptr<std::uint8_t*[]> rows_;
    std::int32_t stride_ = 0;
};
