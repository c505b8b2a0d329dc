#pragma once

#include <cstdint>
#include <memory>

#include "gui/surface/Rect.h"
#include "gui/surface/SurfaceGraphics.h"

class AlphaMask;

// A 32-bit ARGB raster with a clip rectangle and a current colour: every pixel the program shows
// is drawn into one first. Pixels are little-endian ARGB words (bytes blue, green, red, alpha),
// not premultiplied except in a back buffer just prepared for presenting (Premultiply).
//
// Memory: one contiguous block, top row first, rows 4 * width bytes apart, with a table of row
// pointers (row 0 is the top row). A "GDI-backed" surface is one that text and shapes may be
// drawn on: it has the same storage, and its graphics context (made on first use through the
// platform's maker) paints straight into these rows.
//
// Clip: inclusive first and last row and column; while the surface holds pixels the clip always
// lies inside it. Every operation is cut to the clip and bounded by the real size.
//
// No lock of its own: a surface shared between threads is guarded by its owner's lock. The
// drawing operations never fail; drawing on an empty surface or from an empty one does nothing.
class Surface {
public:
    // Largest width or height, and largest pixel count (4 x 2048 x 2048, 64 MiB of pixels).
    static constexpr std::int32_t kMaxSide = 32767;
    static constexpr std::int64_t kMaxPixels = 4LL * 2048 * 2048;

    // Empty: size 0, clip (0, 0)-(-1, -1), colour 0xFFFFFFFF, no memory, both flags clear.
    Surface();
    // An empty surface that then copies the source (CopyTo).
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    virtual ~Surface();

    // --- Life cycle -----------------------------------------------------------------------------

    // Makes the surface width x height; new pixels are not cleared. At the current size the pixels
    // are kept and only hasAlpha and the clip (the whole surface) are set. Returns false and
    // leaves the surface empty when a size is not positive, a side exceeds kMaxSide, the pixel
    // count exceeds kMaxPixels or the memory cannot be had.
    bool Create(std::int32_t width, std::int32_t height, bool hasAlpha);
    // Releases the graphics context and the pixels; the size becomes 0. The clip keeps its values.
    void Free();
    // Marks the surface as one that text and shapes may be drawn on (the pixels stay as they are).
    void MakeGdiBacked();
    bool IsGdiBacked() const { return gdiBacked_; }
    // The graphics context over the pixels, made on first use; null for an empty or a memory
    // surface, or when the platform offers none. Lives until Free.
    SurfaceGraphics* Graphics();

    // The row table (null means empty) and one row (null outside 0..height-1 or when empty).
    std::uint32_t* const* Rows() const { return rows_.get(); }
    std::uint32_t* Row(std::int32_t y) const;
    bool IsEmpty() const { return rows_ == nullptr; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // Bytes from one row to the next (4 x width; 0 while empty).
    std::int32_t Stride() const { return stride_; }
    bool HasAlpha() const { return hasAlpha_; }
    void SetHasAlpha(bool hasAlpha) { hasAlpha_ = hasAlpha; }
    // The pixels as the platform's painter needs them (all zero while empty).
    SurfacePixels Pixels() const;

    // --- Clip -----------------------------------------------------------------------------------

    // With w and h positive and the rectangle overlapping the surface, the clip becomes that
    // rectangle cut to the surface and true is returned; otherwise the clip stays and false is
    // returned.
    virtual bool SetClipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    // (clip left, clip top, clip width, clip height).
    void GetClipRect(Rect* out) const;
    Rect ClipRect() const;
    std::int32_t ClipLeft() const { return clipLeft_; }
    std::int32_t ClipTop() const { return clipTop_; }
    std::int32_t ClipRight() const { return clipRight_; }
    std::int32_t ClipBottom() const { return clipBottom_; }
    std::int32_t ClipWidth() const { return clipRight_ - clipLeft_ + 1; }
    std::int32_t ClipHeight() const { return clipBottom_ - clipTop_ + 1; }

    // --- Copies ---------------------------------------------------------------------------------

    // Makes dst a copy: size, hasAlpha, clip and every pixel (dst keeps its own GDI-backed
    // choice). An empty source empties dst. False only when dst cannot be created.
    bool CopyTo(Surface& dst) const;
    // Takes src's clip area: grows to it (with src's hasAlpha) when smaller in either dimension,
    // else keeps its size and sets the clip to (0, 0, clip width, clip height); then draws it
    // opaque at (0, 0). An empty src does nothing.
    void CopyFrom(const Surface& src);

    // --- Colour and pixels ----------------------------------------------------------------------

    // The current colour. Drawing with it stores it when opaque, does nothing when transparent and
    // otherwise blends it over each covered pixel, the result taking the colour's alpha.
    void SetColor(std::uint32_t argb) { color_ = argb; }
    std::uint32_t Color() const { return color_; }
    // Stores the raw value into every pixel of the clip area.
    void Fill(std::uint32_t argb);
    // Alpha 255 for every pixel of the clip area.
    void SetOpaque();
    // XOR 0x00FFFFFF over the clip area.
    void InvertRgb();
    // The pixel, or its alpha byte; 0 outside the clip or on an empty surface.
    std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
    std::uint8_t GetAlpha(std::int32_t x, std::int32_t y) const;
    // The current colour at one pixel inside the clip.
    void SetPixel(std::int32_t x, std::int32_t y);

    // --- Lines and rectangles in the current colour (cut to the clip) ---------------------------

    // Both ends inclusive, in either order.
    void DrawHLine(std::int32_t x1, std::int32_t x2, std::int32_t y);
    void DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2);
    // The outline with every pixel drawn once, so a translucent outline has no darker corners.
    void DrawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    // The outline with softened corners (about 3/5 of the colour's alpha); only when w, h > 2.
    void DrawSoftRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    void FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    // A linear gradient from fromColor to toColor along the rows (vertical) or the columns, each
    // channel stepped with 20 fractional bits; every line is drawn like the current colour.
    void FillGradient(std::uint32_t fromColor, std::uint32_t toColor, std::int32_t x, std::int32_t y,
                      std::int32_t w, std::int32_t h, bool vertical);

    // --- Drawing surfaces -----------------------------------------------------------------------
    // The source region is src's clip area; (x, y) is where its top-left corner lands; the region
    // is cut to this surface's clip. src may be this surface.

    // Copies when src has no alpha or opaque is true, else blends by src's alpha.
    void DrawSurface(const Surface& src, std::int32_t x, std::int32_t y, bool opaque);
    // Draws at a constant alpha (combined with src's own when it has alpha); 0 draws nothing.
    void DrawSurfaceAlpha(const Surface& src, std::int32_t x, std::int32_t y, std::uint8_t alpha);
    // Moves src's colours toward the current colour: amount 255 keeps them, 0 replaces them.
    void DrawSurfaceTinted(const Surface& src, std::int32_t x, std::int32_t y, std::uint8_t amount);
    // Adds (offsetColor - 128) to every channel of src, alpha included.
    void DrawSurfaceShifted(const Surface& src, std::int32_t x, std::int32_t y, std::uint32_t offsetColor);
    // Bilinear stretch of src's clip area onto (x, y, w, h); the drawn pixels get alpha 0.
    // Nothing when w or h is not positive or src is smaller than 2 x 2.
    void DrawSurfaceScaled(const Surface& src, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h);

    // --- Alpha channel (only alpha bytes change; cut to the clip; adding saturates at 255) -------

    void SetPixelAlpha(std::int32_t x, std::int32_t y, std::uint8_t a);
    void SetAlphaHLine(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t a);
    void SetAlphaVLine(std::int32_t x, std::int32_t y1, std::int32_t y2, std::uint8_t a);
    void SetAlphaRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t a);
    // Alpha stepped from fromAlpha to toAlpha along the rows (vertical) or columns, 20 fractional bits.
    void AlphaGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t fromAlpha,
                       std::uint8_t toAlpha, bool vertical);
    void AddPixelAlpha(std::int32_t x, std::int32_t y, std::uint8_t a);
    void AddAlphaHLine(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t a);
    void AddAlphaVLine(std::int32_t x, std::int32_t y1, std::int32_t y2, std::uint8_t a);
    void AddAlphaRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t a);
    void AddAlphaGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::uint8_t fromAlpha, std::uint8_t toAlpha, bool vertical);
    // Subtracts a (saturating at 0) from the alpha of the rectangle (0, 0, w, h) within the clip.
    void SubtractAlpha(std::int32_t w, std::int32_t h, std::uint8_t a);
    // Alpha union with the mask's clip area, or with src's alpha bytes, placed at (x, y):
    // alpha becomes about 1 - (1 - m * opacity)(1 - a); full coverage gives 254.
    void UnionAlphaMask(const AlphaMask& mask, std::int32_t x, std::int32_t y, std::uint8_t opacity);
    void UnionAlpha(const Surface& src, std::int32_t x, std::int32_t y, std::uint8_t opacity);
    // Colours times alpha over the clip area, just before the surface is presented.
    void Premultiply();
    // The mask's clip area into the alpha bytes, mask clip origin at (0, 0), cut to the clip;
    // sets hasAlpha.
    void SetAlphaFromMask(const AlphaMask& mask);
    // The alpha bytes of the clip area into the mask, which is resized to the clip size (an
    // empty surface frees the mask).
    void CopyAlphaToMask(AlphaMask& mask) const;

    // --- Transforms -----------------------------------------------------------------------------

    // Bilinear resize; nothing when the surface is empty, has alpha, already has that size, is
    // smaller than 2 x 2, or w or h is not positive. The new pixels have alpha 0.
    void Resize(std::int32_t w, std::int32_t h);
    // Shrinks or stretches the whole surface to fit inside maxW x maxH keeping its proportions,
    // at least 1 x 1 (a surface with alpha keeps its alpha). False, with the surface unchanged,
    // when it is empty, a box side is not positive or the new size cannot be had.
    bool FitInto(std::int32_t maxW, std::int32_t maxH);
    // 2:1 box reduction in place; a side of 1 halves to nothing and empties the surface.
    void HalveSize();
    // Makes this surface the 2:1 reduction of src (with src's hasAlpha); empty when src is.
    void HalfOf(const Surface& src);
    // A black halo two pixels wider on each side than src's clip area, from src's alpha.
    void MakeGlowFrom(const Surface& src);
    // Sets only the alpha of every pixel from the mask (offset by 2) through the round glow kernel.
    void GlowFromMask(const AlphaMask& mask);

protected:
    // The graphics context when it has been made, without making it.
    SurfaceGraphics* ExistingGraphics() const { return graphics_.get(); }
    // The clip a new graphics context starts with: the whole surface (only a canvas keeps its
    // context's clip in step with its own).
    virtual Rect GraphicsClip() const;

private:
    void ResetClipToWhole();
    // Runs op(first pixel, count) for each row of the rectangle cut to the clip (SurfaceLoops.h).
    template <typename Op>
    void ForRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Op op);
    // Runs kernel(destination row, source row, count) over src's clip area placed at (x, y) and
    // cut to the clip; a copy stands in for src when src is this surface (SurfaceLoops.h).
    template <typename Kernel>
    void Blit(const Surface& src, std::int32_t x, std::int32_t y, Kernel kernel);
    void StepAlphaGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           std::uint8_t fromAlpha, std::uint8_t toAlpha, bool vertical, bool add);
    // Rebuilds this surface w x h from the whole of src by the bilinear row passes (with alpha when
    // carryAlpha); false when the new size cannot be had (the surface is then unchanged).
    bool ScaleFrom(const Surface& src, std::int32_t w, std::int32_t h, bool carryAlpha);

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t clipTop_ = 0;
    std::int32_t clipBottom_ = -1;
    std::int32_t clipLeft_ = 0;
    std::int32_t clipRight_ = -1;
    std::unique_ptr<std::uint32_t[]> pixels_;
    std::unique_ptr<std::uint32_t*[]> rows_;
    std::int32_t stride_ = 0;
    std::uint32_t color_ = 0xFFFFFFFFu;
    bool gdiBacked_ = false;
    bool hasAlpha_ = false;
    // Made on first use of Graphics; deleted before the pixels are.
    std::unique_ptr<SurfaceGraphics> graphics_;
};

// A separator band in the contrast colour: with c = w / 2, a horizontal gradient over (x, y, c, h)
// from alpha 0 to 0x18 and over (x + c, y, c, h) back to 0 (the colour's own alpha is ignored).
void DrawHighlightBand(Surface& surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::uint32_t contrastColor);

// Adds a to the alpha of every pixel of the rectangle's outline exactly once.
void AddGlowFrame(Surface& surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::uint8_t a);

// Resizes the mask to the surface's full size, clears it, then four rounds of: every mask byte f
// becomes min(255, max(blue, f) + (f >> 2)), and a 3 x 3 blur. For a soft glow around light
// drawing on black.
void BuildGlowMask(const Surface& surface, AlphaMask& mask);
