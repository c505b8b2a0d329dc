#include "app/skins/TickerStrip.h"

#include "gui/toolkit/GuiLoop.h"

TickerStrip::~TickerStrip() { Destroy(); }

void TickerStrip::Create(GuiContainer* parent, Variant variant) {
    Destroy();
    variant_ = variant;
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void TickerStrip::Destroy() { Detach(); }

void TickerStrip::SetTexts(const TickerTexts& texts) { texts_ = texts; }

void TickerStrip::BuildStrip() {}

void TickerStrip::Paint() {}

void TickerStrip::PaintAlpha() {}
