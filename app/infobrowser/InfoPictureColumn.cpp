/*
 * Draws the cached picture scaled to a square, then its lower rows mirrored beneath it. Each paint
 * asks the cache for the id again and draws nothing while it has no picture.
 */
#include "app/infobrowser/InfoPictureColumn.h"

#include "gui/controls/ControlCanvas.h"
#include "online/images/BitmapCache.h"

void InfoPictureColumn::SetSource(BitmapCache* cache, std::u16string_view id) {
    cache_ = cache;
    id_ = id;
}

void InfoPictureColumn::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas || !cache_ || id_.empty()) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Surface* picture = cache_->Get(id_);
    if (!picture || picture->IsEmpty()) return;
    const Rect r = AbsoluteRect();
    const std::int32_t x = r.x + 30;
    // Picture and reflection are centred as one block of 200: a height of 500 puts the top at 150.
    const std::int32_t y = r.y + (r.h - kPicture - kReflection) / 2;
    Surface scaled;
    if (!scaled.Create(kPicture, kPicture, true)) return;
    scaled.DrawSurfaceScaled(*picture, 0, 0, kPicture, kPicture);
    scaled.SetOpaque();
    canvas->DrawSurface(scaled, x, y, true);
    // The reflection: row r is the picture's row 139 - r, fading out downward.
    for (std::int32_t row = 0; row < kReflection; ++row) {
        if (!scaled.SetClipRect(0, kPicture - 1 - row, kPicture, 1)) continue;
        // Alpha falls from 120 at row 0 to 2 at row 59.
        canvas->DrawSurfaceAlpha(scaled, x, y + kPicture + row, static_cast<std::uint8_t>(120 - 2 * row));
    }
}
