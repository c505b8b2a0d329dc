#pragma once

#include <cstdint>

#include "gui/toolkit/GuiFont.h"

// The toolkit's three fonts: 0 normal, 1 bold, 2 large bold. UI thread only.
inline constexpr int kGuiFontNormal = 0;
inline constexpr int kGuiFontBold = 1;
inline constexpr int kGuiFontLarge = 2;

// The family every window's text uses (it carries both the Latin and the Chinese letters), and
// the one tried when it is missing.
inline constexpr const char* kGuiFontFamily = "WenQuanYi Micro Hei";
inline constexpr const char* kGuiFontFallbackFamily = "DejaVu Sans";

// The record of that index (an index outside 0..2 gives font 0), made on first use while the
// toolkit runs; when it is not running the record is returned as it is. A font whose family
// and fallback are both missing stays empty, and text drawn with it is not shown.
const GuiFont& GetGuiFont(int index);

// Frees the three fonts (Gui::Shutdown).
void FreeGuiFonts();
