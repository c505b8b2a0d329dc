/*
 * Keeps the single record of what is playing, a static made on first use and guarded by its own
 * lock. A setter resets and fills the record under that lock, copies it, and passes the copy to
 * the crash context once the lock is released. An online track then gets its marks from a separate
 * lookup, which also runs without the lock. Queries copy or compare under the lock, and the artist
 * width is measured on demand and kept until the next reset.
 */
#include "engine/player/NowPlaying.h"

#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"
#include "library/links/TextMeasure.h"
#include "library/lists/MarkedLists.h"
#include "library/tracks/LocalTrack.h"
#include "platform/CrashHandler.h"

namespace {

struct Record {
    ByteLock lock;
    NowPlaying data;
    std::int16_t width = -1;    // the measured artist text, -1 when not measured
    bool widthInvalid = true;  // measure again at the next width query
};

Record& Now() {
    static Record record;
    return record;
}

// Caller holds the record's lock.
void ResetUnlocked(Record& r) {
    // Every field is reset, so a setter that fills only some of them cannot leave parts of the
    // previous item behind, such as a local file name under an online track.
    r.data.track.Reset();
    r.data.artistText.clear();
    r.data.banned = r.data.favourite = false;
    r.data.begin = -1;
    r.data.end = 0;
    r.data.package.clear();
    r.data.fileName.clear();
    r.width = -1;
    r.widthInvalid = true;
}

// The crash report names what played. Called with a copy, outside the lock.
void UpdateCrashContext(const NowPlaying& now) {
    platform::SetCrashContext(platform::kCrashArtist, WideToUtf8(now.artistText));
    platform::SetCrashContext(platform::kCrashTitle, WideToUtf8(now.track.track.name));
    platform::SetCrashContext(platform::kCrashTrackId, WideToUtf8(now.track.track.id));
    platform::SetCrashContext(platform::kCrashPackage, WideToUtf8(now.package));
    platform::SetCrashContext(platform::kCrashFileName, WideToUtf8(now.fileName));
}

}  // namespace

NowPlaying NowPlayingSnapshot() {
    ByteLockGuard guard(Now().lock);
    return Now().data;
}

void SetNowPlayingFromLocal(const LocalTrack& entry) {
    NowPlaying copy;
    {
        Record& r = Now();
        ByteLockGuard guard(r.lock);
        ResetUnlocked(r);
        r.data.track.track.name = entry.tags.title;
        r.data.track.album.name = entry.tags.album;
        // Without an artist tag the artist list stays empty instead of holding one nameless
        // artist.
        if (!entry.tags.artist.empty()) {
            IdName artist;
            artist.name = entry.tags.artist;
            r.data.track.artists.push_back(artist);
        }
        r.data.artistText = entry.tags.artist;
        r.data.begin = entry.beginMs;
        r.data.end = entry.endMs;
        r.data.package = entry.package;
        r.data.fileName = entry.fileName;
        copy = r.data;
    }
    UpdateCrashContext(copy);
}

void SetNowPlayingFromOnline(const OnlineTrack& track) {
    NowPlaying copy;
    {
        Record& r = Now();
        ByteLockGuard guard(r.lock);
        ResetUnlocked(r);
        r.data.track = track;
        for (const IdName& artist : track.artists) {
            // The separator is added only when text is already there: names A and B give "A / B",
            // an empty first name and B give just "B".
            if (!r.data.artistText.empty()) r.data.artistText += u" / ";
            r.data.artistText += artist.name;
        }
        copy = r.data;
    }
    UpdateCrashContext(copy);
    // Must stay outside the block above, since it takes the record's lock itself. Until it is
    // done, readers see the new track with both marks false.
    RefreshNowPlayingMarks();
}

void ClearNowPlaying() {
    NowPlaying copy;
    {
        Record& r = Now();
        ByteLockGuard guard(r.lock);
        ResetUnlocked(r);
        copy = r.data;
    }
    UpdateCrashContext(copy);
}

void RefreshNowPlayingMarks() {
    std::u16string id;
    {
        ByteLockGuard guard(Now().lock);
        id = Now().data.track.track.id;
    }
    // An empty id, as after a local entry or a clear, skips both lookups and gives false marks.
    const bool favourite = !id.empty() && IsFavourite(id);
    const bool banned = !id.empty() && IsBanned(id);
    ByteLockGuard guard(Now().lock);
    // A record replaced meanwhile has its own marks.
    if (Now().data.track.track.id != id) return;
    Now().data.favourite = favourite;
    Now().data.banned = banned;
}

bool IsNowPlayingEntry(const LocalTrack& entry) {
    ByteLockGuard guard(Now().lock);
    const NowPlaying& now = Now().data;
    // The segment's end is not compared, so entries that differ only there count as the same.
    return entry.beginMs == now.begin && entry.package == now.package && entry.fileName == now.fileName;
}

bool IsNowPlayingLocalFile() {
    ByteLockGuard guard(Now().lock);
    return !Now().data.fileName.empty();
}

std::u16string GetNowPlayingArtists() {
    ByteLockGuard guard(Now().lock);
    return Now().data.artistText;
}

int GetNowPlayingArtistsWidth() {
    std::u16string text;
    {
        Record& r = Now();
        ByteLockGuard guard(r.lock);
        // Only a width of 0 or more is reused; after a failed measurement the next call tries
        // again.
        if (!r.widthInvalid && r.width >= 0) return r.width;
        r.widthInvalid = false;
        text = r.data.artistText;
    }
    const int measured = text.empty() ? -1 : MeasureLibraryTextWidth(text);
    ByteLockGuard guard(Now().lock);
    // The text may have changed while it was measured without the lock; the old width is then
    // returned but not stored. The cap keeps the 16-bit field from wrapping: 40000 is stored as
    // 32767.
    if (Now().data.artistText == text) Now().width = static_cast<std::int16_t>(measured < 0 ? -1 : std::min(measured, 32767));
    return measured;
}
