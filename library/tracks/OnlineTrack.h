#pragma once

#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "library/lists/ListItem.h"
#include "library/tracks/IdName.h"

// A track of the online service, as the online lists, radios, search results and the track-name
// cache hold it. It can fetch its own title and its stream addresses from the service.
//
// Threads: a track held in a list is read and written under the list's lock; the fetches run on
// copies or on tracks their own thread owns. `busy` is the only guard of a track that a fetch fills
// on another thread: the destructor waits (100 ms steps) until no fetch runs on it.
class OnlineTrack : public ListItem {
public:
    // The most artists one track keeps (a damaged answer or file must not grow a track without end).
    static constexpr std::size_t kMaxArtists = 256;
    // The most stream and lyric addresses one answer adds.
    static constexpr std::size_t kMaxAddresses = 256;

    OnlineTrack() = default;
    // Copies everything, the item flags included, except `busy`: a fetch that fills the original
    // does not fill the copy, so the copy starts idle.
    OnlineTrack(const OnlineTrack& other);
    OnlineTrack& operator=(const OnlineTrack& other);
    ~OnlineTrack() override;

    IdName track;              // id, title, status
    std::int32_t duration = 0;  // seconds as the service gives it; -1 after a reset
    // NowMs value from which the stream addresses must be fetched again; 0 = fetch now.
    std::uint64_t streamExpiryMs = 0;
    std::uint32_t flags = 0;  // bit 0: failed to open
    std::vector<std::u16string> streamUrls;
    std::vector<std::string> lyricUrls;
    IdName owner;
    IdName album;
    std::vector<IdName> artists;  // unique by id
    std::int16_t trackIndex = 0;
    std::int16_t trackTotal = 0;
    std::atomic<std::uint8_t> busy{0};

    bool SameItem(const OnlineTrack& other) const { return track.id == other.track.id; }

    // Copy the id or the title out; true when it is not empty.
    bool GetId(std::u16string& out) const;
    bool GetTitle(std::u16string& out) const;
    bool IsPlayable() const { return (track.status & 1u) != 0; }
    void SetFailed(bool failed) { flags = failed ? (flags | 1u) : (flags & ~1u); }
    bool IsFailed() const { return (flags & 1u) != 0; }

    // Duration -1, expiry 0, flags 0, addresses emptied, track, owner and album reset, artists
    // emptied; track index and total, busy and the item flags stay.
    void Reset();

    // Only for an object: the track's "id", "name", "status", "duration", "track_index",
    // "track_total", "owner", "album", and "artist" (an array of IdName objects, each appended unless
    // an artist with its id is there already). Each key only when readable.
    void FromJson(const Json::Value& object);
    // The same keys; "artist" only when there are artists.
    void ToJson(Json::Value& object) const;

    // Blocking, on a worker thread: asks the service for the track's name and fills the track from
    // the answer. False (track unchanged) when the id is not of the service's form, there was no
    // answer, or the answer's "err_code" is not 0.
    bool FetchName();
    // Blocking: asks the service for the stream addresses (and, when the track has no title yet,
    // the rest of the track). The addresses stay valid for the answer's "expired" seconds.
    // False when the id is empty or not of the service's form, or there was no good answer.
    bool FetchStream();
    // The first stream address, fetched again first when the addresses expired (so a new track
    // fetches on first use, and a failed fetch is tried again on the next call). False when there
    // is none or it is empty.
    bool GetStreamUrl(std::u16string& out);

private:
    void CopyFrom(const OnlineTrack& other);
    void AddArtist(const IdName& artist);
};
