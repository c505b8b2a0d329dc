// Size changes: the bilinear resize, fitting a picture into a box and the 2:1 reduction.

#include <algorithm>
#include <utility>

#include "gui/surface/ScaleKernels.h"
#include "gui/surface/Surface.h"

bool Surface::ScaleFrom(const Surface& src, std::int32_t w, std::int32_t h, bool carryAlpha) {
    if (!src.rows_) return false;
    const bool withAlpha = carryAlpha && src.hasAlpha_;
    Surface scaled;
    if (!scaled.Create(w, h, withAlpha)) return false;
    const std::int64_t stepX = (std::int64_t{src.width_} << 16) / w;
    const std::int64_t stepY = (std::int64_t{src.height_} << 16) / h;
    const std::int32_t lastColumn = src.width_ - 1;
    for (std::int32_t i = 0; i < h; ++i) {
        const std::int64_t y = i * stepY;
        const auto sourceRow = static_cast<std::int32_t>(std::min<std::int64_t>(y >> 16, src.height_ - 1));
        const std::uint32_t fy = static_cast<std::uint32_t>(y >> 8) & 255;
        const bool hasNext = sourceRow + 1 < src.height_;
        std::uint32_t* d = scaled.rows_[i];
        if (withAlpha) {
            ScaleRowWithAlpha(d, w, src.rows_[sourceRow], lastColumn, 0, stepX);
            if (hasNext) BlendNextRowWithAlpha(d, w, src.rows_[sourceRow + 1], lastColumn, 0, stepX, fy);
        } else {
            ScaleRow(d, w, src.rows_[sourceRow], lastColumn, 0, stepX);
            if (hasNext) BlendNextRow(d, w, src.rows_[sourceRow + 1], lastColumn, 0, stepX, fy);
        }
    }
    // The new pixels replace the old in place: this surface keeps its colour and its GDI-backed choice.
    const std::uint32_t color = color_;
    const bool gdiBacked = gdiBacked_;
    *this = std::move(scaled);
    color_ = color;
    gdiBacked_ = gdiBacked;
    return true;
}

void Surface::Resize(std::int32_t w, std::int32_t h) {
    // The row kernel does not carry alpha, so a surface with alpha is left as it is.
    if (!rows_ || hasAlpha_ || (w == width_ && h == height_) || w <= 0 || h <= 0 || width_ < 2 ||
        height_ < 2) {
        return;
    }
    ScaleFrom(*this, w, h, false);
}

bool Surface::FitInto(std::int32_t maxW, std::int32_t maxH) {
    if (!rows_ || maxW <= 0 || maxH <= 0) return false;
    ResetClipToWhole();
    // Keep the proportions; never less than a pixel on either side.
    std::int64_t fitH = std::int64_t{maxW} * height_ / width_;
    std::int64_t fitW = maxW;
    if (maxH < fitH) {
        fitW = std::int64_t{maxH} * width_ / height_;
        fitH = maxH;
    }
    fitW = std::max<std::int64_t>(fitW, 1);
    fitH = std::max<std::int64_t>(fitH, 1);
    const auto w = static_cast<std::int32_t>(fitW);
    const auto h = static_cast<std::int32_t>(fitH);
    // Stretching to twice the size and halving smooths a reduction; a double size past the
    // surfaces' limits is skipped and the picture scaled straight to its size.
    const bool doubled = 2 * fitW <= kMaxSide && 2 * fitH <= kMaxSide && 4 * fitW * fitH <= kMaxPixels;
    if (!doubled) return (w == width_ && h == height_) || ScaleFrom(*this, w, h, true);
    if (!(width_ == 2 * w && height_ == 2 * h) && !ScaleFrom(*this, 2 * w, 2 * h, true)) return false;
    HalveSize();
    return width_ == w && height_ == h;
}

void Surface::HalfOf(const Surface& src) {
    if (&src == this) {
        HalveSize();
        return;
    }
    if (!src.rows_ || !Create(src.width_ >> 1, src.height_ >> 1, src.hasAlpha_)) {
        Free();
        return;
    }
    // A pixel outside the source's clip counts as 0.
    auto at = [&src](std::int32_t x, std::int32_t y) -> std::uint32_t {
        return x < src.clipLeft_ || x > src.clipRight_ || y < src.clipTop_ || y > src.clipBottom_
                   ? 0u
                   : src.rows_[y][x];
    };
    for (std::int32_t y = 0; y < height_; ++y) {
        std::uint32_t* d = rows_[y];
        for (std::int32_t x = 0; x < width_; ++x) {
            const std::uint32_t block[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                            at(2 * x + 1, 2 * y + 1)};
            std::uint32_t sums[4] = {0, 0, 0, 0};  // blue, green, red, alpha
            std::uint32_t counted = 0;
            for (const std::uint32_t p : block) {
                if (hasAlpha_ && (p >> 24) == 0) continue;
                ++counted;
                for (int c = 0; c < 4; ++c) sums[c] += (p >> (8 * c)) & 255;
            }
            std::uint32_t out;
            if (!hasAlpha_) {
                out = 0xFF000000u | (sums[2] / 4) << 16 | (sums[1] / 4) << 8 | sums[0] / 4;
            } else if (counted == 0) {
                out = 0;
            } else {
                out = (sums[3] / 4) << 24 | (sums[2] / counted) << 16 | (sums[1] / counted) << 8 |
                      sums[0] / counted;
            }
            d[x] = out;
        }
    }
}

void Surface::HalveSize() {
    if (!rows_) return;
    Surface half;
    half.HalfOf(*this);
    // A side of 1 halves to nothing; short memory keeps the surface as it was.
    if (half.IsEmpty() && (width_ >> 1) > 0 && (height_ >> 1) > 0) return;
    const std::uint32_t color = color_;
    const bool gdiBacked = gdiBacked_;
    *this = std::move(half);
    color_ = color;
    gdiBacked_ = gdiBacked;
}
