/*
 * Lists the player's windows as getter functions with flags, so that code working on them in bulk
 * needs no knowledge of their classes. The entries hold functions and not windows: reading the
 * table touches no window, and calling an entry's getter is what reaches one.
 */
#include "app/hub/WindowTable.h"

#include <array>

#include "app/equalizer/EqualizerWindow.h"
#include "app/infobrowser/InfoBrowserWindow.h"
#include "app/login/LoginWindow.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricdialog/LyricDownloadDialog.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/navigator/NavigatorWindow.h"
#include "app/options/OptionsWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "app/radioeditor/RadioEditorDialog.h"
#include "app/rename/TrackRenameDialog.h"
#include "app/storage/StorageLocationDialog.h"

namespace {

// Gives the differently typed getters one signature, so their addresses fit the table. The
// conversion to the base needs the full class, hence the window headers above.
template <typename Window, Window& (*Get)()>
GuiWindow& AsWindow() {
    return Get();
}

constexpr std::uint8_t kFramedInBracket = kInModalBracket | kRepaintFrames;

// The order is part of the contract: the modal bracket goes through its windows as they stand
// here. Entries with 0 are outside the bracket and have no frames to repaint.
constexpr std::array<PlayerWindowEntry, 14> kPlayerWindows{{
    {AsWindow<MiniPlayerWindow, GetMiniPlayerWindow>, kInModalBracket},
    {AsWindow<MainPlayerWindow, GetMainPlayerWindow>, kInModalBracket},
    {AsWindow<NavigatorWindow, GetNavigatorWindow>, kFramedInBracket},
    {AsWindow<EqualizerWindow, GetEqualizerWindow>, kFramedInBracket},
    {AsWindow<MusicListWindow, GetMusicListWindow>, kFramedInBracket},
    {AsWindow<LyricPictureWindow, GetLyricPictureWindow>, kFramedInBracket},
    {AsWindow<OptionsWindow, GetOptionsWindow>, kFramedInBracket},
    {AsWindow<MiniLyricWindow, GetMiniLyricWindow>, 0},
    {AsWindow<InfoBrowserWindow, GetInfoBrowserWindow>, 0},
    {AsWindow<RadioEditorDialog, GetRadioEditorDialog>, 0},
    {AsWindow<LyricDownloadDialog, GetLyricDownloadDialog>, 0},
    {AsWindow<LoginWindow, GetLoginWindow>, 0},
    {AsWindow<TrackRenameDialog, GetTrackRenameDialog>, 0},
    {AsWindow<StorageLocationDialog, GetStorageLocationDialog>, 0},
}};

}  // namespace

std::span<const PlayerWindowEntry> PlayerWindowTable() { return kPlayerWindows; }
