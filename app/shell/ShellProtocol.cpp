/*
 * Translates a host's requests into calls on a ShellPlayer and their results into 64-bit answers.
 * Numeric commands go through AnswerShellCommand and play requests, which carry JSON, through
 * AnswerPlayTrackRequest. Both take the player as an argument, and CurrentShellPlayer chooses
 * between the engine's and one set by a test.
 */
#include "app/shell/ShellProtocol.h"

#include <json/json.h>

#include <vector>

#include "app/shell/ShellAuditionList.h"
#include "app/shell/ShellMessages.h"
#include "core/json/JsonDocument.h"
#include "core/json/JsonLimits.h"
#include "core/text/TextConvert.h"
#include "engine/player/PlayerCommands.h"
#include "online/service/ServiceIds.h"

namespace {

class EnginePlayer final : public ShellPlayer {
public:
    void Play() override { RequestPlay(); }
    void Pause() override { RequestPause(); }
    void Previous() override { RequestPrevious(); }
    void Next() override { RequestNext(); }
    std::int64_t DurationMs() override { return GetPlayDurationMs(); }
    std::int64_t PositionMs() override { return GetPlayPositionMs(); }
    float Volume() override { return GetVolume(); }
    // The :: is needed: without it the name would find this member, which would call itself. The
    // same holds for the three mute and playing calls below.
    void SetVolume(float volume) override { ::SetVolume(volume); }
    bool IsMuted() override { return ::IsMuted(); }
    void SetMute(bool on) override { ::SetMute(on); }
    bool IsPlayingOrStarting() override { return ::IsPlayingOrStarting(); }
    bool PlayTrackId(std::u16string_view id) override { return PlayInShellAuditionList(id); }
};

// Set only by tests. UI thread.
ShellPlayer* gTestPlayer = nullptr;

// A play request is one small object; anything much larger is no play request.
constexpr std::size_t kMaxPlayRequestSize = 64 * 1024;

}  // namespace

ShellPlayer& EngineShellPlayer() {
    static EnginePlayer player;
    return player;
}

// Setting a null test player brings the engine's back.
ShellPlayer& CurrentShellPlayer() { return gTestPlayer ? *gTestPlayer : EngineShellPlayer(); }

void SetShellPlayerForTesting(ShellPlayer* player) { gTestPlayer = player; }

// Actions answer 1 and queries their value. An unknown command answers 0, which a query may also
// do.
std::int64_t AnswerShellCommand(ShellPlayer& player, std::uint64_t wParam, std::int64_t lParam) {
    switch (wParam) {
        case SHELLAPP_PLAY:
            player.Play();
            return 1;
        case SHELLAPP_PAUSE:
            player.Pause();
            return 1;
        case SHELLAPP_PREVIOUS:
            player.Previous();
            return 1;
        case SHELLAPP_NEXT:
            player.Next();
            return 1;
        case SHELLAPP_GET_DURATION: {
            const std::int64_t ms = player.DurationMs();
            // A negative length is answered as 0, so that it cannot be taken for a result of its
            // own.
            return ms < 0 ? 0 : ms;
        }
        case SHELLAPP_GET_POSITION: {
            const std::int64_t ms = player.PositionMs();
            return ms < 0 ? 0 : ms;
        }
        case SHELLAPP_GET_VOLUME:
            // The cast cuts off decimals, so the 0.1 lifts a product just under a whole number:
            // 56.99999 answers 57. It does not round, as 57.5 also answers 57.
            return static_cast<std::int64_t>(player.Volume() * 100.0f + 0.1f);
        case SHELLAPP_SET_VOLUME:
            // Both ends are allowed, and a refused value leaves the volume as it was.
            if (lParam < 0 || lParam > 100) return kShellAppError;
            player.SetVolume(static_cast<float>(lParam) * 0.01f);
            return 1;
        case SHELLAPP_GET_MUTE:
            return player.IsMuted() ? 1 : 0;
        case SHELLAPP_SET_MUTE:
            player.SetMute(lParam != 0);
            return 1;
        case SHELLAPP_IS_PLAYING:
            return player.IsPlayingOrStarting() ? 1 : 0;
        // Wrapping like the host's own 32-bit arithmetic would is no use to anybody: the value
        // comes back one higher, in 64 bits.
        case SHELLAPP_PING:
            // Added unsigned, because a signed sum would overflow for the largest lParam.
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(lParam) + 1);
        default:
            return 0;
    }
}

// Each check guards the next step: the size before parsing, the object before the member lookup,
// the string before the conversion, and the identifier before the player sees it.
std::int64_t AnswerPlayTrackRequest(ShellPlayer& player, const void* data, std::size_t size) {
    if (!data || size == 0 || size > kMaxPlayRequestSize) return kShellAppError;
    Json::Value request;
    const char* text = static_cast<const char*>(data);
    if (!ParseJsonText(request, text, static_cast<std::int64_t>(size)) || !request.isObject())
        return kShellAppError;
    // A missing member reads as null, which the string test below refuses.
    const Json::Value& id = request["id"];
    if (!id.isString()) return kShellAppError;
    const std::u16string trackId = Utf8ToWide(id.asString());
    // Only identifiers of the service's form reach an address or a list.
    if (!IsServiceIdForm(trackId) || GetServiceIdKind(trackId) != kIdKindTrack) return kShellAppError;
    // A player that cannot take the track gives the same error as a malformed request.
    return player.PlayTrackId(trackId) ? 1 : kShellAppError;
}
