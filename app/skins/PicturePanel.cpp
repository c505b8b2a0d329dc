#include "app/skins/PicturePanel.h"

#include "gui/toolkit/GuiLoop.h"

PicturePanel::~PicturePanel() { Destroy(); }

void PicturePanel::Create(GuiContainer* parent) {
    Destroy();
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
    Refresh();
}

void PicturePanel::Destroy() { Detach(); }

void PicturePanel::Refresh() {}

void PicturePanel::StepIncoming(const Surface&) {}

void PicturePanel::MakePlaceholder() {}

void PicturePanel::Tick(bool) {}

void PicturePanel::Paint() {}
