/*
 * Refills a caller's font record; the hint is stored even when creation fails.
 */
#include "gui/toolkit/GuiFont.h"

bool CreateGuiFont(std::string_view family, float pixelSize, bool bold, int hint, GuiFont& out) {
    out.Free();
    out.hint = hint;
    out.font = platform::CreateFont(family, pixelSize, bold);
    return out.IsMade();
}
