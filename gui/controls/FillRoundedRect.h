#pragma once

#include <cstdint>

class Surface;

// Fills (x, y, w, h) with colour and rounds its corners: the four 5 x 5 quarters of the skin's
// corner mask are drawn into the corners in cornerColour, so that the corners take the colour
// around the rectangle. UI thread only (the mask is the toolkit's shared image).
void FillRoundedRect(Surface& surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::uint32_t colour, std::uint32_t cornerColour);
