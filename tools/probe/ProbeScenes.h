#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/windows/GuiWindow.h"

// A sample of one window kind or control for `kelvaro-probe render-window KIND OUT.png`, drawn
// on the fake desktop. Each kind of control registers its scene in a file of its own.
struct ProbeScene {
    // The window the picture is taken around (created, not yet shown: the probe shows it).
    std::unique_ptr<GuiWindow> window;
    // Whatever else the scene needs alive until the picture is taken.
    std::vector<std::unique_ptr<GuiWidget>> parts;
    // Runs once the window has been shown and ticked, before the pointer comes over it: opens a
    // menu, types text, presses a button. May be empty.
    std::function<void()> settle;
    // Where the pointer rests for the picture (desktop coordinates); without it the window's centre.
    bool hoverSet = false;
    std::int32_t hoverX = 0;
    std::int32_t hoverY = 0;
    // Extra room around the window in the picture, for menus or lists that open beside it.
    std::int32_t extraRight = 0;
    std::int32_t extraBottom = 0;
};

using ProbeSceneBuilder = bool (*)(ProbeScene& scene);

// One static instance per kind.
struct ProbeSceneRegistration {
    ProbeSceneRegistration(const char* kind, ProbeSceneBuilder build);
};

// The registered builder of the kind; null when none.
ProbeSceneBuilder FindProbeScene(const std::string& kind);
// The registered kinds, sorted, separated by '|'.
std::string ProbeSceneKinds();

// Steps the fake clock by one toolkit tick `ticks` times, pumping and ticking each time.
void RunProbeTicks(int ticks);
