/*
 * Holds the player windows' bitmaps in one static struct and fills them on demand. Each accessor
 * passes its surface through Loaded, which runs the loader for the whole set when that surface is
 * empty and returns the same object either way, so a caller may get an empty surface. The glow
 * digits take another path: they are computed once from the 6 x 8 font's alpha, and stay empty
 * until that font is there.
 */
#include "app/skins/PlayerSkin.h"

#include <cstdint>

#include "gui/image/ImageLoad.h"
#include "gui/surface/Surface.h"

namespace Skin {
namespace {

struct PlayerBitmaps {
    Surface miniPlayer, player, album, artist, defaultPicture, icon15, icon20, icon30, logo, numFont4x5, numFont6x8;
    Surface glowDigits;
};

// Process-wide, kept until the process ends; UI thread only.
PlayerBitmaps& All() {
    static PlayerBitmaps bitmaps;
    return bitmaps;
}

Surface& Loaded(Surface& surface) {
    if (surface.IsEmpty()) LoadPlayerSkins();
    return surface;
}

}  // namespace

void LoadPlayerSkins() {
    PlayerBitmaps& b = All();
    LoadSurfaceFromResource(b.miniPlayer, "MINIPLAYER", u"MINIPLAYER.RLE");
    LoadSurfaceFromResource(b.player, "PLAYER", u"PLAYER.RLE");
    LoadSurfaceFromResource(b.album, "ALBUM", u"ALBUM.RLE");
    LoadSurfaceFromResource(b.artist, "ARTIST", u"ARTIST.RLE");
    LoadSurfaceFromResource(b.defaultPicture, "DEFAULT", u"DEFAULT.RLE");
    LoadSurfaceFromResource(b.icon15, "ICON15", u"ICON15.RLE");
    LoadSurfaceFromResource(b.icon20, "ICON20", u"ICON20.RLE");
    LoadSurfaceFromResource(b.icon30, "ICON30", u"ICON30.RLE");
    LoadSurfaceFromResource(b.logo, "LOGO", u"LOGO.RLE");
    LoadSurfaceFromResource(b.numFont4x5, "NUMFONT4x5", u"NUMFONT4x5.RLE");
    LoadSurfaceFromResource(b.numFont6x8, "NUMFONT6x8", u"NUMFONT6x8.RLE");
}

Surface& MiniPlayer() { return Loaded(All().miniPlayer); }
Surface& Player() { return Loaded(All().player); }
Surface& Album() { return Loaded(All().album); }
Surface& Artist() { return Loaded(All().artist); }
Surface& Icon15() { return Loaded(All().icon15); }
Surface& Icon20() { return Loaded(All().icon20); }
Surface& Icon30() { return Loaded(All().icon30); }
Surface& Logo() { return Loaded(All().logo); }
Surface& NumFont4x5() { return Loaded(All().numFont4x5); }
Surface& NumFont6x8() { return Loaded(All().numFont6x8); }

Surface& GlowDigits() {
    Surface& glow = All().glowDigits;
    if (!glow.IsEmpty()) return glow;
    Surface& font = NumFont6x8();
    if (font.IsEmpty()) return glow;
    // A font 66 px wide gives 11 cells and a glow surface 110 px wide. Each cell grows from 6 x 8
    // to 10 x 12, two pixels more on every side.
    const std::int32_t cells = font.Width() / 6;
    if (cells <= 0 || !glow.Create(cells * 10, 12, true)) return glow;
    glow.Fill(0x00FFFFFFu);
    // At most 8 rows are read: a 5 x 5 frame started at row 7 ends at row 11, the last of the 12.
    const std::int32_t rows = font.Height() < 8 ? font.Height() : 8;
    // Every strong glyph pixel adds a faint 5 x 5 frame and a stronger 3 x 3 one inside it...
    for (std::int32_t c = 0; c < cells; ++c)
        for (std::int32_t y = 0; y < rows; ++y)
            for (std::int32_t x = 0; x < 6; ++x) {
                if (font.Row(y)[c * 6 + x] >> 24 <= 128) continue;
                AddGlowFrame(glow, c * 10 + x, y, 5, 5, 16);
                AddGlowFrame(glow, c * 10 + x + 1, y + 1, 3, 3, 64);
            }
    // ... and the glyph itself, two pixels in, is left clear so the digit drawn there stays crisp.
    for (std::int32_t c = 0; c < cells; ++c)
        for (std::int32_t y = 0; y < rows; ++y)
            for (std::int32_t x = 0; x < 6; ++x)
                if (font.Row(y)[c * 6 + x] >> 24 != 0) glow.SetPixelAlpha(c * 10 + x + 2, y + 2, 0);
    return glow;
}

}  // namespace Skin

// Declared outside Skin, yet the helpers in Skin's unnamed namespace are still reached through the
// Skin:: prefix, within this source file only.
Surface& GetDefaultPicture() { return Skin::Loaded(Skin::All().defaultPicture); }
