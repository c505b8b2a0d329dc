/*
 * Owns a pixel block with its row table and keeps the size, the clip and the graphics context in
 * step with them. Create makes the storage, copies go through CopyTo into Create, and moves hand
 * over the block itself. A non-null rows_ is the test for holding pixels; the clip is no
 * substitute, because Free leaves its old values. The context paints into the block, so it has to
 * go before the pixels do.
 */
#include "gui/surface/Surface.h"

#include <cstring>
#include <new>
#include <utility>

#include "gui/surface/BlitKernels.h"
#include "gui/surface/SurfaceLoops.h"

Surface::Surface() = default;

// The current colour and the GDI-backed flag are not copied, so the new surface has the defaults
// for both. If memory cannot be had it is simply empty, as the result of CopyTo is dropped here.
Surface::Surface(const Surface& other) { other.CopyTo(*this); }

Surface& Surface::operator=(const Surface& other) {
    other.CopyTo(*this);
    return *this;
}

Surface::Surface(Surface&& other) noexcept { *this = std::move(other); }

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this == &other) return *this;
    // Releases the old context while its pixels still exist; moving pixels_ in first would leave
    // it over freed memory.
    Free();
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    clipTop_ = std::exchange(other.clipTop_, 0);
    clipBottom_ = std::exchange(other.clipBottom_, -1);
    clipLeft_ = std::exchange(other.clipLeft_, 0);
    clipRight_ = std::exchange(other.clipRight_, -1);
    // The context paints into the pixel block, which moves along with it.
    graphics_ = std::move(other.graphics_);
    pixels_ = std::move(other.pixels_);
    // The row pointers stay valid, since the heap block they point into changes owner but not
    // address.
    rows_ = std::move(other.rows_);
    stride_ = std::exchange(other.stride_, 0);
    color_ = std::exchange(other.color_, 0xFFFFFFFFu);
    gdiBacked_ = std::exchange(other.gdiBacked_, false);
    hasAlpha_ = std::exchange(other.hasAlpha_, false);
    return *this;
}

Surface::~Surface() { Free(); }

bool Surface::Create(std::int32_t width, std::int32_t height, bool hasAlpha) {
    // Both limits apply: 32767 x 512 passes, while 32767 x 513 is within the side limit but over
    // the pixel count.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        std::int64_t{width} * height > kMaxPixels) {
        Free();
        return false;
    }
    // Reuse keeps row pointers and the graphics context valid for those who hold them; any other
    // size replaces both.
    if (rows_ && width == width_ && height == height_) {
        hasAlpha_ = hasAlpha;
        ResetClipToWhole();
        return true;
    }
    // The old block goes first, so two never exist at once, and a failed allocation below leaves
    // the surface empty.
    Free();
    const std::size_t count = static_cast<std::size_t>(std::int64_t{width} * height);
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[count]);
    std::unique_ptr<std::uint32_t*[]> rows(new (std::nothrow)
                                               std::uint32_t*[static_cast<std::size_t>(height)]);
    if (!pixels || !rows) return false;
    // With width 100, row 3 starts at element 300, which is byte 1200 or 3 * stride_.
    for (std::int32_t y = 0; y < height; ++y) rows[y] = pixels.get() + static_cast<std::size_t>(y) * width;
    pixels_ = std::move(pixels);
    rows_ = std::move(rows);
    width_ = width;
    height_ = height;
    stride_ = 4 * width;
    hasAlpha_ = hasAlpha;
    ResetClipToWhole();
    return true;
}

void Surface::Free() {
    graphics_.reset();
    rows_.reset();
    pixels_.reset();
    width_ = height_ = stride_ = 0;
}

void Surface::MakeGdiBacked() { gdiBacked_ = true; }

SurfaceGraphics* Surface::Graphics() {
    if (!rows_ || !gdiBacked_) return nullptr;
    if (!graphics_) {
        // Nothing is remembered when there is no maker or it returns null, so a later call tries
        // again.
        const SurfaceGraphicsMaker maker = GetSurfaceGraphicsMaker();
        if (!maker) return nullptr;
        graphics_ = maker(Pixels());
        if (graphics_) graphics_->SetClip(GraphicsClip());
    }
    return graphics_.get();
}

Rect Surface::GraphicsClip() const {
    Rect whole;
    whole.Set(0, 0, width_, height_);
    return whole;
}

std::uint32_t* Surface::Row(std::int32_t y) const {
    if (!rows_ || y < 0 || y >= height_) return nullptr;
    return rows_[y];
}

SurfacePixels Surface::Pixels() const {
    if (!rows_) return {};
    return {rows_[0], width_, height_, stride_};
}

void Surface::ResetClipToWhole() {
    clipLeft_ = clipTop_ = 0;
    clipRight_ = width_ - 1;
    clipBottom_ = height_ - 1;
    // A kept context must not go on drawing inside an old clip.
    if (graphics_) graphics_->SetClip(ClipRect());
}

bool Surface::SetClipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (!rows_) return false;
    PixelBounds cut;
    // The cut lands in a local first, so a refused rectangle leaves the clip untouched. Unlike
    // ResetClipToWhole, this does not pass the new clip to the graphics context.
    if (!CutRectToBounds(x, y, w, h, {0, 0, width_ - 1, height_ - 1}, &cut)) return false;
    clipLeft_ = cut.left;
    clipTop_ = cut.top;
    clipRight_ = cut.right;
    clipBottom_ = cut.bottom;
    return true;
}

void Surface::GetClipRect(Rect* out) const { *out = ClipRect(); }

Rect Surface::ClipRect() const {
    Rect r;
    r.Set(clipLeft_, clipTop_, ClipWidth(), ClipHeight());
    return r;
}

bool Surface::CopyTo(Surface& dst) const {
    if (&dst == this) return true;
    if (!rows_) {
        dst.Free();
        return true;
    }
    if (!dst.Create(width_, height_, hasAlpha_)) return false;
    // Has to follow Create, which sets dst's clip to the whole surface.
    dst.SetClipRect(clipLeft_, clipTop_, ClipWidth(), ClipHeight());
    // One memcpy covers all rows because they are contiguous from rows_[0].
    std::memcpy(dst.rows_[0], rows_[0], static_cast<std::size_t>(std::int64_t{width_} * height_) * 4);
    return true;
}

void Surface::CopyFrom(const Surface& src) {
    if (!src.rows_) return;
    if (&src == this) {
        // Setting the clip below would change the source area before it is read, so a copy keeps
        // the original clip and pixels.
        const Surface copy(src);
        if (copy.rows_) CopyFrom(copy);
        return;
    }
    const std::int32_t w = src.ClipWidth();
    const std::int32_t h = src.ClipHeight();
    // Being short in one dimension is enough: a 100 x 50 surface taking a 60 x 80 area is
    // recreated as 60 x 80, so its width shrinks.
    if (!rows_ || width_ < w || height_ < h) {
        if (!Create(w, h, src.hasAlpha_)) return;
    } else {
        SetClipRect(0, 0, w, h);
    }
    DrawSurface(src, 0, 0, true);
}

void Surface::Fill(std::uint32_t argb) {
    ForRect(clipLeft_, clipTop_, ClipWidth(), ClipHeight(), [argb](std::uint32_t* p, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) p[i] = argb;
    });
}

void Surface::SetOpaque() {
    ForRect(clipLeft_, clipTop_, ClipWidth(), ClipHeight(), [](std::uint32_t* p, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
    });
}

void Surface::InvertRgb() {
    ForRect(clipLeft_, clipTop_, ClipWidth(), ClipHeight(), [](std::uint32_t* p, std::int32_t n) {
        // Alpha is kept, and a second call restores the colours: 0xFF112233 becomes 0xFFEEDDCC and
        // back.
        for (std::int32_t i = 0; i < n; ++i) p[i] ^= 0x00FFFFFFu;
    });
}

std::uint32_t Surface::GetPixel(std::int32_t x, std::int32_t y) const {
    // The clip lies inside the surface, so testing it also bounds the index. rows_ must be tested
    // as well, since the clip outlives the pixels.
    if (!rows_ || x < clipLeft_ || x > clipRight_ || y < clipTop_ || y > clipBottom_) return 0;
    return rows_[y][x];
}

std::uint8_t Surface::GetAlpha(std::int32_t x, std::int32_t y) const {
    return static_cast<std::uint8_t>(GetPixel(x, y) >> 24);
}

void Surface::SetPixel(std::int32_t x, std::int32_t y) {
    ForRect(x, y, 1, 1, [this](std::uint32_t* p, std::int32_t n) { DrawColorSpan(p, n, color_); });
}
