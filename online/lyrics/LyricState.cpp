/*
 * Owns the single state the lyric workers share and holds their small common steps. A lyric file
 * is parsed into a document of the caller's own first and only then handed to a view, so the file
 * reading stays outside the view's lock.
 */
#include "online/lyrics/LyricState.h"

#include <atomic>

#include "core/util/PathParts.h"
#include "online/lyrics/LyricView.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "online/lyrics/LyricWorkers.h"
#include "platform/Clock.h"

namespace {

// One worker request in ten per second at most: the lyric server is shared by every user.
constexpr std::uint32_t kPauseMs = 100;

std::atomic<void (*)()> gPause{nullptr};

}  // namespace

LyricState& GetLyricState() {
    static LyricState state;
    return state;
}

bool ReadLyricFile(std::u16string_view path, LyricDocument& parsed) {
    return HasExtension(path, u"lrc") && parsed.ParseLrc(path, {});
}

void ShowLyricText(LyricView& view, LyricDocument* parsed, std::int32_t durationMs, std::int32_t offsetMs) {
    view.Reset();
    {
        ByteLockGuard guard(view.lock);
        // Stored as 0 when unknown, which LineEndTime takes as no limit from the track's end.
        view.trackDuration = durationMs > 0 ? durationMs : 0;
        view.trackLyricOffset = offsetMs;
    }
    if (parsed) view.TakeText(*parsed);
}

void SetNowPlayingLyricDuration(std::int32_t durationMs) {
    ByteLockGuard guard(gNowPlayingLyrics.lock);
    gNowPlayingLyrics.trackDuration = durationMs > 0 ? durationMs : 0;
}

void PauseBetweenLyricRequests() {
    // Loaded once, so the pointer tested is also the one called.
    if (void (*pause)() = gPause.load()) {
        pause();
    } else {
        platform::SleepMs(kPauseMs);
    }
}

void SetLyricWorkerPause(void (*pause)()) { gPause.store(pause); }
