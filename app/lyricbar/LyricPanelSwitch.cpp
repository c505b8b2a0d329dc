/*
 * Keeps one process-wide set of panel hooks in a function-local static, built at first use and
 * replaced whole at each install.
 */
#include "app/lyricbar/LyricPanelSwitch.h"

#include <utility>

namespace {

// UI thread only.
LyricPanelSwitch& Hooks() {
    static LyricPanelSwitch hooks;
    return hooks;
}

}  // namespace

void SetLyricPanelSwitch(LyricPanelSwitch hooks) { Hooks() = std::move(hooks); }

void CloseLyricPanel() {
    if (Hooks().closePanel) Hooks().closePanel();
}

void OpenLyricPanel() {
    if (Hooks().openPanel) Hooks().openPanel();
}
