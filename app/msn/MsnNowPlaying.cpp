/*
 * Sends a now-playing or a clearing line to each messenger window found, and does no further work
 * when there is none. A clear request, sharing turned off or a track without a name leaves the
 * text empty, which selects the clearing line.
 */
#include "app/msn/MsnNowPlaying.h"

#include "app/hub/CopyDataIds.h"
#include "app/hub/CopyDataText.h"
#include "app/msn/MsnNowPlayingText.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "platform/Endpoints.h"

namespace {

constexpr char kMessengerClass[] = "MsnMsgrUIManager";
// A messenger that does not answer holds the UI thread up for this long at most, per window.
constexpr std::uint32_t kMessengerTimeoutMs = 1000;

}  // namespace

void UpdateMsnNowPlaying(bool clear) {
    const std::vector<platform::RemoteWindow> messengers = platform::FindPublishedWindows(kMessengerClass);
    if (messengers.empty()) return;
    std::u16string text;
    if (!clear && gSettings.msnShare) {
        const NowPlaying now = NowPlayingSnapshot();
        if (!now.track.track.name.empty())
            text = MsnPublishingText(now.track.track.name, now.artistText, gSettings.msnKelvaro);
    }
    if (text.empty()) text = MsnClearingText();
    // One block serves all windows. The sends run in turn, so three silent windows can take about
    // 3 seconds.
    const std::vector<std::uint8_t> block = MakeCopyDataText(text);
    for (const platform::RemoteWindow& messenger : messengers)
        platform::SendCopyData(messenger, COPYDATA_MSN_NOW_PLAYING, block, kMessengerTimeoutMs);
}
