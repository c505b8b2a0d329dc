/*
 * Keeps its own copy of a string and draws it on one line, settling font and colour at paint time.
 */
#include "gui/controls/Label.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"

void Label::SetText(const char16_t* text) {
    if (text) text_ = text;
    else text_.clear();
}

void Label::SetText(std::u16string_view text) { text_.assign(text); }

void Label::Create(GuiContainer* parent) {
    Destroy();
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void Label::Paint() {
    // An empty label leaves before the default font is looked up.
    if (text_.empty()) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    if (!font_) font_ = &GetGuiFont(kGuiFontNormal);
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    // The theme's colour is fetched on each paint and not stored, so color_ stays 0 and a theme
    // change shows at the next paint.
    canvas->SetColor(color_ != 0 ? color_ : Theme::TextColor(false, false));
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    DrawText(*canvas, *font_, text_, AbsoluteRect(), &format);
}
