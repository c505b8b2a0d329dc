/*
 * Keeps three font records that are filled lazily from a fixed table and emptied together by
 * FreeGuiFonts.
 */
#include "gui/toolkit/FontCache.h"

#include "gui/toolkit/GuiLoop.h"

namespace {

struct FontSpec {
    float pixelSize;
    bool bold;
    int hint;
};

constexpr FontSpec kSpecs[3] = {
    {12, false, platform::kTextHintClearTypeGridFit},
    {12, true, platform::kTextHintAntiAliasGridFit},
    {14, true, platform::kTextHintClearTypeGridFit},
};

// The process-wide cache; UI thread only.
GuiFont gFonts[3];

}  // namespace

const GuiFont& GetGuiFont(int index) {
    if (index < 0 || index > 2) index = 0;
    GuiFont& font = gFonts[index];
    // A record left empty by both families is tried again on the next call. Once the loop has
    // stopped, freed fonts are not made again.
    if (!font.IsMade() && Gui::IsRunning()) {
        const FontSpec& spec = kSpecs[index];
        if (!CreateGuiFont(kGuiFontFamily, spec.pixelSize, spec.bold, spec.hint, font)) {
            CreateGuiFont(kGuiFontFallbackFamily, spec.pixelSize, spec.bold, spec.hint, font);
        }
    }
    return font;
}

void FreeGuiFonts() {
    for (GuiFont& font : gFonts) font.Free();
}
