/*
 * Owns one byte block plus a table of row pointers into it, and keeps an inclusive clip rectangle
 * beside them. Resize builds the storage and opens the clip to the whole mask; clearing, reading
 * and blurring then work inside that clip. A null rows_ is the sign of an empty mask.
 */
#include "gui/surface/AlphaMask.h"

#include <cstring>
#include <new>
#include <utility>

#include "gui/surface/ClipMath.h"
#include "gui/surface/Surface.h"

// The members already hold their empty defaults here, so the assignment has nothing old to
// release.
AlphaMask::AlphaMask(AlphaMask&& other) noexcept { *this = std::move(other); }

AlphaMask& AlphaMask::operator=(AlphaMask&& other) noexcept {
    if (this == &other) return *this;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    clipTop_ = std::exchange(other.clipTop_, 0);
    // An end of -1 with a start of 0 gives the moved-from mask a clip of width and height 0.
    clipBottom_ = std::exchange(other.clipBottom_, -1);
    clipLeft_ = std::exchange(other.clipLeft_, 0);
    clipRight_ = std::exchange(other.clipRight_, -1);
    block_ = std::move(other.block_);
    rows_ = std::move(other.rows_);
    stride_ = std::exchange(other.stride_, 0);
    return *this;
}

bool AlphaMask::Resize(std::int32_t w, std::int32_t h) {
    if (w <= 0 || h <= 0 || w > Surface::kMaxSide || h > Surface::kMaxSide ||
        std::int64_t{w} * h > Surface::kMaxPixels) {
        Free();
        return false;
    }
    if (rows_ && w == width_ && h == height_) {
        clipLeft_ = clipTop_ = 0;
        clipRight_ = w - 1;
        clipBottom_ = h - 1;
        return true;
    }
    // The old block goes before the new one is requested, so both never exist at once; the old
    // bytes are lost even if the allocation fails.
    Free();
    // Adding 3 and masking the low two bits rounds up to a multiple of 4: a width of 5 gives 8, a
    // width of 8 stays 8.
    const std::int64_t stride = (std::int64_t{w} + 3) & ~std::int64_t{3};
    const std::int64_t rowCount = (std::int64_t{h} + 3) & ~std::int64_t{3};
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow)
                                              std::uint8_t[static_cast<std::size_t>(stride * rowCount)]);
    std::unique_ptr<std::uint8_t*[]> rows(new (std::nothrow)
                                              std::uint8_t*[static_cast<std::size_t>(rowCount)]);
    if (!block || !rows) return false;
    for (std::int64_t y = 0; y < rowCount; ++y) rows[y] = block.get() + y * stride;
    block_ = std::move(block);
    rows_ = std::move(rows);
    width_ = w;
    height_ = h;
    stride_ = static_cast<std::int32_t>(stride);
    clipLeft_ = clipTop_ = 0;
    clipRight_ = w - 1;
    clipBottom_ = h - 1;
    return true;
}

// The clip bounds outlive the storage, which is why the methods that touch bytes or set the clip
// test rows_ first.
void AlphaMask::Free() {
    rows_.reset();
    block_.reset();
    width_ = height_ = stride_ = 0;
}

bool AlphaMask::SetClipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (!rows_) return false;
    PixelBounds cut;
    if (!CutRectToBounds(x, y, w, h, {0, 0, width_ - 1, height_ - 1}, &cut)) return false;
    clipLeft_ = cut.left;
    clipTop_ = cut.top;
    clipRight_ = cut.right;
    clipBottom_ = cut.bottom;
    return true;
}

void AlphaMask::GetClipRect(Rect* out) const { out->Set(clipLeft_, clipTop_, ClipWidth(), ClipHeight()); }

std::uint8_t* AlphaMask::Row(std::int32_t y) const {
    if (!rows_ || y < 0 || y >= height_) return nullptr;
    return rows_[y];
}

void AlphaMask::Clear() {
    if (!rows_) return;
    for (std::int32_t y = clipTop_; y <= clipBottom_; ++y) {
        std::memset(rows_[y] + clipLeft_, 0, static_cast<std::size_t>(ClipWidth()));
    }
}

std::uint8_t AlphaMask::Get(std::int32_t x, std::int32_t y) const {
    if (!rows_ || x < clipLeft_ || x > clipRight_ || y < clipTop_ || y > clipBottom_) return 0;
    return rows_[y][x];
}

void AlphaMask::Blur3x3() {
    if (!rows_ || ClipWidth() < 3 || ClipHeight() < 3) return;
    for (std::int32_t y = clipTop_; y <= clipBottom_; ++y) {
        // The window shrinks at the clip's border, so the divisor below is 4 in a corner, 6 along
        // an edge and 9 inside.
        const std::int32_t y0 = y > clipTop_ ? y - 1 : y;
        const std::int32_t y1 = y < clipBottom_ ? y + 1 : y;
        std::uint8_t* row = rows_[y];
        for (std::int32_t x = clipLeft_; x <= clipRight_; ++x) {
            const std::int32_t x0 = x > clipLeft_ ? x - 1 : x;
            const std::int32_t x1 = x < clipRight_ ? x + 1 : x;
            std::uint32_t sum = 0;
            for (std::int32_t yy = y0; yy <= y1; ++yy) {
                for (std::int32_t xx = x0; xx <= x1; ++xx) sum += rows_[yy][xx];
            }
            const std::uint32_t count = static_cast<std::uint32_t>((y1 - y0 + 1) * (x1 - x0 + 1));
            // Writing in place feeds later averages: with 90 in the centre of a 3 x 3 clip of
            // zeros, the first byte becomes 90 / 4 = 22 and the second (22 + 90) / 6 = 18.
            row[x] = static_cast<std::uint8_t>(sum / count);
        }
    }
}
