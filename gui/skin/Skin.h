#pragma once

class Surface;

// The toolkit's shared pictures: the four skin bitmaps of the controls (white glyphs on
// transparency, tinted at draw time) and the small shapes drawn once and cached. Process-wide;
// UI thread only.
//
// "GUI15" (135 x 105) cells, x, y, size:
//   (15 k, 0) 15: caption glyphs k = 0 minimise, 1 maximise, 2 close, 3 pinned, 4 unpinned,
//                 5 arrow onto a bar
//   (0, 15) up chevron, (15, 15) down chevron, (30..75, 15) right, up, left, down triangles
//   (95, 15) (105, 15) (115, 15) (125, 15) 10: small right, up, left, down triangles
//   (115, 25) (125, 25) 10: small restore box, small cross
//   (0, 30) cross in a disc, (15, 30) magnifier, (30, 30) check mark, (45, 30) question mark
//   (0, 45) plus, (15, 45) cross
// "GUI25" (25 x 25): the push-button face. "LOADING" (160 x 40): eight 20 x 20 dots of a ring
// in its top row (left, upper left, top, upper right, right, lower right, bottom, lower left).
// "GUI10" (80 x 20): 10 px caption glyphs, loaded with the others.
namespace Skin {

// Decodes the four bitmaps from the program's resources ("GUI10.RLE" and so on); one that fails
// stays empty and draws as nothing.
void LoadAll();

// The bitmaps; an empty one makes LoadAll run first, so every call retries a failed load.
Surface& Gui10();
Surface& Gui15();
Surface& Gui25();
Surface& Loading();
// "LOADING" reduced 2:1 (80 x 20, eight 10 x 10 cells), made on first use.
Surface& LoadingSmall();

// The drawn images, made on first request (a work surface eight times larger, shaped by a
// distance test from its centre, halved three times) and kept until FreeDrawnImages.
// 19 x 38 end caps of the rounded edit frames in the contrast colour of the time they are
// made: a thin ring on top, a faint disc below.
Surface& FrameCaps();
Surface& Dot5();
Surface& Dot7();
Surface& SoftSpot20();
// 10 x 10, opaque outside a circle: its four 5 x 5 quarters are the corners of rounded fills.
Surface& CornerMask();
// Drops every drawn image (after a colour change); the next request draws it again.
void FreeDrawnImages();

}  // namespace Skin
