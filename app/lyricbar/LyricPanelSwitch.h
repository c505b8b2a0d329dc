#pragma once

#include <functional>

// How the mini lyric bar reaches the lyric panel it alternates with: the panel's window installs
// these when it is built, so the bar needs none of its code. Unset calls do nothing. UI thread.
struct LyricPanelSwitch {
    std::function<void()> openPanel;
    std::function<void()> closePanel;
};

void SetLyricPanelSwitch(LyricPanelSwitch hooks);
// Opening the bar closes the panel; the bar's panel button and double click open the panel
// (which closes the bar).
void CloseLyricPanel();
void OpenLyricPanel();
