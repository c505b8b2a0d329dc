#pragma once

class GuiWindow;

// The five panels that dock around the player, in the order of the layout records: each one's
// window object and its open, close and reset operations, whatever kind of window it is. UI thread
// only.
enum LayoutPanel : int {
    kLayoutNavigator = 0,
    kLayoutMusicList = 1,
    kLayoutLyricPanel = 2,
    kLayoutMiniLyricBar = 3,
    kLayoutEqualizer = 4,
};

// The panel's window object (its rectangle is kept also while it is closed); null for a number
// that names no panel.
GuiWindow* LayoutPanelWindow(int panel);
bool IsLayoutPanelOpen(int panel);
// Opens the panel (a panel already open is made again, so that it belongs to the player window
// open now). False when it could not be made.
bool OpenLayoutPanel(int panel);
void CloseLayoutPanel(int panel);
// The panel's own first place; the panels that open on a reset (all but the mini lyric bar) open.
void ResetLayoutPanelPosition(int panel);
