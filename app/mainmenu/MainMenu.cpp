/*
 * Builds the main menu from one reading of the program's state, shows it at the cursor and follows
 * the track links chosen in it. ShowMainMenu passes the result of ReadMainMenuState to MainMenu,
 * whose constructor fills the items, then runs the popup and gives the chosen id to
 * RunMainMenuLink. The link items and the link handler use the same track snapshot, so a track
 * change while the menu is open can't redirect a choice.
 */
#include "app/mainmenu/MainMenu.h"

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "app/hub/MenuCommands.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "app/skins/PlayerSkin.h"
#include "engine/player/PlayerCommands.h"
#include "gui/menus/TrackPopupMenu.h"
#include "online/account/AccountSession.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"

namespace {

// The item holds the icon's address, not a copy, so the ImageRef has to outlive the menu.
void Add(PopupMenu& menu, const char16_t* text, std::int32_t id, bool check = false,
         const ImageRef* icon = nullptr) {
    AppendMenuItem(menu, {.text = text, .id = id, .checkMark = check, .icon = icon});
}

void AddSeparator(PopupMenu& menu) { AppendMenuItem(menu, MenuItem{}); }

// A name not known yet still gives its item (an empty text would make a separator).
std::u16string LinkText(const std::u16string& name) { return name.empty() ? std::u16string(u"???") : name; }

constexpr std::int32_t kTrackLink = CMD_OPEN_TRACK_LINK;

// With nothing playing both strings are empty, which also gives false and leaves the links out.
bool IsServiceTrack(const NowPlaying& playing) {
    return playing.fileName.empty() && !playing.track.track.id.empty();
}

}  // namespace

MainMenuState ReadMainMenuState() {
    MainMenuState state;
    state.nowPlaying = NowPlayingSnapshot();
    state.playOrder = GetPlayOrder();
    state.loggedIn = IsLoggedIn();
    // Read before lyricsOpen, which picks the window to ask by this mode.
    state.mainPlayerMode = GetMainPlayerWindow().Hwnd() != platform::kNoWindow;
    state.navigatorOpen = IsNavigatorWindowOpen();
    state.lyricsOpen =
        state.mainPlayerMode ? GetLyricPictureWindow().IsOpen() : GetMiniLyricWindow().IsOpen();
    state.musicListOpen = GetMusicListWindow().IsOpen();
    state.equalizerOpen = GetEqualizerWindow().IsOpen();
    state.optionsOpen = IsOptionsWindowOpen();
    return state;
}

// The icon arrays are filled first and are members, so the addresses given to the items hold as
// long as the menu does.
MainMenu::MainMenu(const MainMenuState& state) : state_(state) {
    Surface& mini = Skin::MiniPlayer();
    for (int i = 0; i < 4; ++i) {
        // Cells are 16 px wide: the play orders in the strip's row at y = 32, the windows in the
        // one at y = 16. For i = 2 both start at x = 32.
        orderIcons_[static_cast<std::size_t>(i)] = ImageRef{&mini, Rect{i * 16, 32, 16, 16}};
        windowIcons_[static_cast<std::size_t>(i)] = ImageRef{&mini, Rect{i * 16, 16, 16, 16}};
    }
    for (int i = 0; i < 3; ++i)
        linkIcons_[static_cast<std::size_t>(i)] = ImageRef{&Skin::Icon15(), Rect{i * 15, 15, 15, 15}};

    static constexpr const char16_t* kOrders[] = {u"顺序播放", u"随机播放", u"全部循环", u"单曲循环"};
    // This relies on the four order commands having consecutive ids, and on play orders 0 to 3
    // standing in the same sequence as the labels.
    for (int i = 0; i < 4; ++i)
        Add(orderMenu_, kOrders[i], CMD_ORDER_SEQUENTIAL + i, state_.playOrder == i,
            &orderIcons_[static_cast<std::size_t>(i)]);

    const NowPlaying& playing = state_.nowPlaying;
    if (IsServiceTrack(playing)) {
        AppendMenuItem(
            menu_, {.text = LinkText(playing.track.track.name), .id = kTrackLink, .icon = &linkIcons_[0]});
        // Artists take the ids from + 2 upwards, so their number needs no fixed limit; two artists
        // get + 2 and + 3. The album has the fixed + 1, though it is listed after them.
        for (std::size_t i = 0; i < playing.track.artists.size(); ++i)
            AppendMenuItem(menu_, {.text = LinkText(playing.track.artists[i].name),
                                   .id = kTrackLink + 2 + static_cast<std::int32_t>(i),
                                   .icon = &linkIcons_[1]});
        AppendMenuItem(menu_, {.text = LinkText(playing.track.album.name),
                               .id = CMD_OPEN_TRACK_LINK + 1,
                               .icon = &linkIcons_[2]});
        AddSeparator(menu_);
    }
    if (state_.loggedIn)
        Add(menu_, u"注销", CMD_LOGOUT);
    else
        Add(menu_, u"登录", CMD_LOGIN);
    AddSeparator(menu_);
    Add(menu_, u"音乐导航 (推荐和搜索)", CMD_TOGGLE_NAVIGATOR, state_.navigatorOpen, &windowIcons_[0]);
    // The label follows the player mode while the command id stays the same, so the command's
    // handler has to tell the modes apart itself.
    Add(menu_, state_.mainPlayerMode ? u"歌词图片" : u"迷你歌词", CMD_TOGGLE_LYRICS, state_.lyricsOpen,
        &windowIcons_[1]);
    Add(menu_, u"音乐列表", CMD_TOGGLE_MUSIC_LIST, state_.musicListOpen, &windowIcons_[2]);
    Add(menu_, u"均衡器", CMD_TOGGLE_EQUALIZER, state_.equalizerOpen, &windowIcons_[3]);
    AddSeparator(menu_);
    // The item points to orderMenu_, a member that lives as long as menu_.
    AppendMenuItem(menu_, {.text = u"列表播放顺序", .id = CMD_PLAY_ORDER_SUBMENU, .submenu = &orderMenu_});
    AddSeparator(menu_);
    Add(menu_, u"配置", CMD_TOGGLE_OPTIONS, state_.optionsOpen);
    AddSeparator(menu_);
    Add(menu_, u"官方网站", CMD_OPEN_HOME_PAGE);
    Add(menu_, u"官方微博", CMD_OPEN_MICROBLOG);
    AddSeparator(menu_);
    Add(menu_, u"退出", CMD_EXIT);
}

// Ids below the track link are left to others and give false. From there up each id is claimed,
// even an artist index past the end, which opens nothing. Id 259 gives 259 - 256 - 2 = 1, the
// second artist.
bool RunMainMenuLink(std::int32_t id, const NowPlaying& snapshot) {
    if (id == CMD_OPEN_TRACK_LINK) {
        NavigateInfoBrowser(snapshot.track.track.id);
    } else if (id == CMD_OPEN_TRACK_LINK + 1) {
        NavigateInfoBrowser(snapshot.track.album.id);
    } else if (id >= CMD_OPEN_TRACK_LINK + 2) {
        const std::size_t artist = static_cast<std::size_t>(id - CMD_OPEN_TRACK_LINK - 2);
        if (artist < snapshot.track.artists.size()) NavigateInfoBrowser(snapshot.track.artists[artist].id);
    } else {
        return false;
    }
    return true;
}

void ShowMainMenu() {
    // A modal dialog (the login window among them) is up over the players, which stay dimmed: a
    // menu behind it would act past it, opening windows over it or closing the one it belongs to.
    if (IsLoginWindowOpen() || IsModalBracketOpen()) return;
    // This object has to live through the TrackPopupMenu call, since the items point into it, and
    // its snapshot is needed again for the links.
    const MainMenu menu(ReadMainMenuState());
    std::int32_t x = 0;
    std::int32_t y = 0;
    platform::GetCursorPosition(x, y);
    // The menu belongs to the player window of the mode (it closes should that window leave the
    // screen); every other choice reaches the hub as WM_APP_COMMAND and runs through
    // DispatchMenuCommand.
    const platform::WindowHandle main = GetMainPlayerWindow().Hwnd();
    const platform::WindowHandle player = main != platform::kNoWindow ? main : GetMiniPlayerWindow().Hwnd();
    const std::int32_t id = TrackPopupMenu(menu.Menu(), x, y, player, AppMessageWindow::Handle());
    // The result can be dropped: an id that is no link gives false here and needs nothing more
    // from this function.
    RunMainMenuLink(id, menu.Snapshot());
}
