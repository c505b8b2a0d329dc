// Where the player plugs into the modules below it: the settings record (the play order, the
// volume and the last played list are the player's) and the library's playback link.

#include "core/settings/SettingsHooks.h"
#include "core/text/TextConvert.h"
#include "engine/output/DsOutput.h"
#include "engine/player/ControllerState.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/Player.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/links/PlaybackLink.h"

namespace {

void ApplyPlayerSettings(const Settings& settings) {
    ControllerState& c = Controller();
    SetPlayOrder(settings.trackMode);
    float volume = settings.audioVolume;
    // The negated test also catches NaN, which fails every comparison: NaN and -0.2 both become 0,
    // while 1.7 is cut to 1 below.
    if (!(volume >= 0.0f)) volume = 0.0f;
    if (volume > 1.0f) volume = 1.0f;
    // Stored directly, as SetVolume would clear the mute switch and notify the main window. With
    // 0.4 saved and mute on, the stored volume stays 0.4 while the output gain is 0, so unmuting
    // returns to 0.4.
    c.volume.store(volume);
    c.muted.store(settings.audioMute);
    SetOutputVolume(settings.audioMute ? 0.0f : volume);
}

void CollectPlayerSettings(Settings& settings) {
    settings.trackMode = GetPlayOrder();
    settings.audioVolume = GetVolume();
    settings.audioMute = IsMuted();
}

void ApplyLastNode(const Settings& settings) {
    ControllerState& c = Controller();
    const LastNode& node = settings.lastNode;
    c.savedTrack.store(node.track);
    // Used once: ArmStartOffset swaps it for -1 at the next list start and hands it on only for a
    // resume. OpenIfNeededAndPlay then seeks only when it is above 0.
    c.startOffset.store(node.offset);
    ListRef ref;
    ref.kind = node.kind;
    ref.sub = node.sub;
    ref.data = node.data;
    ref.name = node.name;
    ref.owner.id = node.owner.id;
    ref.owner.name = node.owner.name;
    ref.owner.status = node.owner.status;
    SetRadioResumeTrack(node.radioTrack);
    // The reference is filled before the lock is taken, so the lock covers just the assignment.
    ByteLockGuard guard(c.lastListLock);
    c.lastPlayed = ref;
}

void CollectLastNode(Settings& settings) {
    ControllerState& c = Controller();
    LastNode& node = settings.lastNode;
    {
        // Held over all the fields, so they describe one list even if another start replaces
        // lastPlayed meanwhile; the block releases it before the player is queried.
        ByteLockGuard guard(c.lastListLock);
        node.kind = c.lastPlayed.kind;
        node.sub = c.lastPlayed.sub;
        node.data = c.lastPlayed.data;
        node.name = c.lastPlayed.name;
        node.owner.id = c.lastPlayed.owner.id;
        node.owner.name = c.lastPlayed.owner.name;
        node.owner.status = c.lastPlayed.owner.status;
    }
    node.track = c.savedTrack.load();
    Player* player = c.active.load();
    const bool playing = player && player->IsOpen() && !player->IsStopped();
    // A track open and not stopped at 83 s saves 83000; otherwise -1 leaves the next resume
    // nothing to seek to.
    node.offset = playing ? static_cast<std::int32_t>(GetPlayPositionMs()) : -1;
    std::string radioTrack;
    node.radioTrack = GetRadioTrackIdUtf8(radioTrack) ? Utf8ToWide(radioTrack) : std::u16string();
}

void LinkPlayLocalListAt(int index) { PlayLocalListAt(index); }
// The link passes a reference where PlayListRef takes a pointer, so this adapter hands over the
// address of the caller's object.
void LinkPlayListRef(const ListRef& ref, int index) { PlayListRef(&ref, index); }

}  // namespace

void InstallPlayerLinks() {
    SetSettingsHook(SettingsGroup::Player, SettingsHook{ApplyPlayerSettings, CollectPlayerSettings});
    SetSettingsHook(SettingsGroup::LastNode, SettingsHook{ApplyLastNode, CollectLastNode});
    PlaybackLink link;
    link.playLocalListAt = LinkPlayLocalListAt;
    link.playAlbumAt = PlayAlbumAt;
    link.playPlaylistAt = PlayPlaylistAt;
    link.playListRef = LinkPlayListRef;
    link.requestPlay = RequestPlay;
    link.requestStop = RequestStop;
    link.isLastPlayedList = IsLastPlayedList;
    SetPlaybackLink(link);
}
