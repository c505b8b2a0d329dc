#pragma once

#include <array>
#include <cstdint>

#include "engine/player/NowPlaying.h"
#include "gui/menus/PopupMenu.h"
#include "gui/surface/ImageRef.h"

// The main menu that the player windows open through the hub: play order, the playing service
// track's information links, log in or out, the window switches, the options, two web links and
// exit. UI thread only.

// What the menu shows, read when it is opened.
struct MainMenuState {
    NowPlaying nowPlaying;  // a copy, so the links stay valid while the menu is open
    int playOrder = 0;
    bool loggedIn = false;
    bool mainPlayerMode = true;  // the main player has a window (else the mini player)
    bool navigatorOpen = false;
    bool lyricsOpen = false;  // the lyric panel in main player mode, the mini lyric bar otherwise
    bool musicListOpen = false;
    bool equalizerOpen = false;
    bool optionsOpen = false;
};

MainMenuState ReadMainMenuState();

// The menu and its play-order submenu, with the icons the items point to; not copyable, since the
// items point into it.
class MainMenu {
public:
    explicit MainMenu(const MainMenuState& state);
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    const PopupMenu& Menu() const { return menu_; }
    const PopupMenu& OrderMenu() const { return orderMenu_; }
    const NowPlaying& Snapshot() const { return state_.nowPlaying; }

private:
    MainMenuState state_;
    PopupMenu menu_{0};
    PopupMenu orderMenu_{1};
    std::array<ImageRef, 4> orderIcons_;
    std::array<ImageRef, 4> windowIcons_;
    std::array<ImageRef, 3> linkIcons_;
};

// A chosen id that the menu handles itself: 256 the playing track's information page, 257 its
// album's, 258 + i its artist i's (ignored when i is not below the artist count). True when the id
// was one of these.
bool RunMainMenuLink(std::int32_t id, const NowPlaying& snapshot);
