#pragma once

class Surface;

// The player windows' skin bitmaps: eleven surfaces decoded from the program's resources the
// first time any of them is asked for (white art on transparency that the windows tint), and the
// glowing digits made from the 6 x 8 digit font. Process-wide, kept for the process; UI thread
// only.
//
// "MINIPLAYER" (80 x 64) 16 x 16 cells: row 0 previous (0), play (16), pause (32), next (48),
//   quick switch (64); row y 32 the play-order icons at x = order * 16; favourite (16, 48) and
//   never-play (32, 48).
// "PLAYER" (128 x 64) 32 x 32 cells: previous (0), play (32), pause (64), next (96).
// "ICON15", "ICON20", "ICON30": icon cells of 15, 20 and 30 px; row 1 of ICON15 holds the list
//   icons (ListIcons.h).
// "NUMFONT6x8": '0'-'9' at x = digit * 6, ':' at x 60. "NUMFONT4x5": the equaliser's 4 x 5 glyphs.
// "LOGO", "ALBUM", "ARTIST", "DEFAULT" (the placeholder picture).
namespace Skin {

// Decodes all eleven; one that fails stays empty and draws as nothing.
void LoadPlayerSkins();

// Each returns its surface, loading all eleven first when it has no rows yet (so a failed load
// is retried on the next call).
Surface& MiniPlayer();
Surface& Player();
Surface& Album();
Surface& Artist();
Surface& Icon15();
Surface& Icon20();
Surface& Icon30();
Surface& Logo();
Surface& NumFont4x5();
Surface& NumFont6x8();

// (font width / 6) cells of 10 x 12 with a halo around each digit of NUMFONT6x8 (the digit's own
// pixels, two in, left clear); made once. Drawn tinted 2 px up and left of a digit.
Surface& GlowDigits();

}  // namespace Skin

// The placeholder picture ("DEFAULT").
Surface& GetDefaultPicture();
