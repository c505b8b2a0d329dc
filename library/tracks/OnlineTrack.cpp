/*
 * Fills a service track from JSON or blocking service requests, writes it back as JSON, and hands
 * out a stream address. GetStreamUrl drives the stream side: once the clock reaches streamExpiryMs
 * it empties both address lists and calls FetchStream, which sets a new expiry and refills them.
 * FromJson, used by FetchName and, for a track without a title, by FetchStream, merges into what
 * the track holds. Both fetches hold busy while they work, and the destructor waits for it.
 */
#include "library/tracks/OnlineTrack.h"

#include "core/json/JsonGetters.h"
#include "core/text/TextConvert.h"
#include "library/links/ServiceLink.h"
#include "platform/Clock.h"

namespace {

// Sets the busy byte for the duration of a fetch.
class BusyScope {
public:
    explicit BusyScope(std::atomic<std::uint8_t>& busy) : busy_(busy) { busy_.store(1, std::memory_order_release); }
    // The release store pairs with the acquire load in ~OnlineTrack, so the fetch's writes are
    // complete before the members are destroyed. The byte is a flag, not a count, so it covers one
    // fetch at a time.
    ~BusyScope() { busy_.store(0, std::memory_order_release); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<std::uint8_t>& busy_;
};

}  // namespace

OnlineTrack::OnlineTrack(const OnlineTrack& other) : ListItem(other) { CopyFrom(other); }

OnlineTrack& OnlineTrack::operator=(const OnlineTrack& other) {
    if (this != &other) {
        ListItem::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

OnlineTrack::~OnlineTrack() {
    while (busy.load(std::memory_order_acquire) != 0) platform::SleepMs(100);
}

// Both copy operations rely on this list, so a new member must be added here to be copied.
void OnlineTrack::CopyFrom(const OnlineTrack& other) {
    track = other.track;
    duration = other.duration;
    streamExpiryMs = other.streamExpiryMs;
    flags = other.flags;
    streamUrls = other.streamUrls;
    lyricUrls = other.lyricUrls;
    owner = other.owner;
    album = other.album;
    artists = other.artists;
    trackIndex = other.trackIndex;
    trackTotal = other.trackTotal;
}

bool OnlineTrack::GetId(std::u16string& out) const {
    out = track.id;
    return !out.empty();
}

bool OnlineTrack::GetTitle(std::u16string& out) const {
    out = track.name;
    return !out.empty();
}

void OnlineTrack::Reset() {
    duration = -1;
    streamExpiryMs = 0;
    flags = 0;
    streamUrls.clear();
    lyricUrls.clear();
    track.Reset();
    owner.Reset();
    album.Reset();
    artists.clear();
}

void OnlineTrack::AddArtist(const IdName& artist) {
    // At the limit a new artist is dropped silently. Among equal ids the first stays: ids 7, 7, 9
    // leave two entries.
    if (artists.size() >= kMaxArtists) return;
    for (const IdName& known : artists) {
        if (known.SameId(artist)) return;
    }
    artists.push_back(artist);
}

// Artists already held stay, and those read are added behind them.
void OnlineTrack::FromJson(const Json::Value& object) {
    if (!object.isObject()) return;
    track.FromJson(object);
    JsonGetInt(JsonMember(object, "duration"), duration);
    JsonGetShort(JsonMember(object, "track_index"), trackIndex);
    JsonGetShort(JsonMember(object, "track_total"), trackTotal);
    owner.FromJson(JsonMember(object, "owner"));
    album.FromJson(JsonMember(object, "album"));
    const Json::Value& list = JsonMember(object, "artist");
    if (list.isArray()) {
        for (const Json::Value& member : list) {
            if (artists.size() >= kMaxArtists) break;
            if (!member.isObject()) continue;
            IdName artist;
            artist.FromJson(member);
            AddArtist(artist);
        }
    }
}

void OnlineTrack::ToJson(Json::Value& object) const {
    track.ToJson(object);
    object["duration"] = Json::Value(duration);
    object["track_index"] = Json::Value(trackIndex);
    object["track_total"] = Json::Value(trackTotal);
    owner.ToJson(object["owner"]);
    album.ToJson(object["album"]);
    if (!artists.empty()) {
        Json::Value& list = object["artist"];
        list = Json::Value(Json::arrayValue);
        // append returns a reference to the new element, which the artist then fills in place.
        for (const IdName& artist : artists) artist.ToJson(list.append(Json::Value()));
    }
}

bool OnlineTrack::FetchName() {
    BusyScope busyScope(busy);
    // The id goes into the request path as it is, so its form is checked first.
    if (!HasServiceIdForm(track.id)) return false;
    Json::Value answer;
    if (ServiceApiGet("track/get_name/" + WideToUtf8(track.id) + ".json", answer) != 0) return false;
    FromJson(answer);
    return true;
}

bool OnlineTrack::FetchStream() {
    if (track.id.empty()) return false;
    BusyScope busyScope(busy);
    if (!HasServiceIdForm(track.id)) return false;
    Json::Value answer;
    if (ServiceApiGet("track/get_stream/" + WideToUtf8(track.id) + ".json?q=m&type=pure", answer) != 0) return false;
    std::int32_t expiredSeconds = 0;
    JsonGetInt(JsonMember(answer, "expired"), expiredSeconds);
    // A missing or negative lifetime counts as 0, so the next GetStreamUrl fetches again. The cast
    // widens before the multiplication: 5,000,000 seconds become 5,000,000,000 ms, more than 32
    // bits hold.
    if (expiredSeconds < 0) expiredSeconds = 0;
    streamExpiryMs = platform::NowMs() + static_cast<std::uint64_t>(expiredSeconds) * 1000u;
    if (track.name.empty()) FromJson(answer);
    const Json::Value& urls = JsonMember(answer, "url");
    if (urls.isArray()) {
        for (const Json::Value& url : urls) {
            if (streamUrls.size() >= kMaxAddresses) break;
            if (!url.isString()) continue;
            std::u16string text;
            if (JsonGetWString(url, text) && !text.empty()) streamUrls.push_back(text);
        }
    }
    const Json::Value& lyrics = JsonMember(answer, "lrc");
    if (lyrics.isArray()) {
        for (const Json::Value& entry : lyrics) {
            if (lyricUrls.size() >= kMaxAddresses) break;
            // The address is the third element of an entry: ["a", "b", "c"] adds "c". Shorter
            // entries are skipped.
            if (!entry.isArray() || entry.size() < 3 || !entry[2].isString()) continue;
            lyricUrls.push_back(entry[2].asString());
        }
    }
    return true;
}

bool OnlineTrack::GetStreamUrl(std::u16string& out) {
    if (platform::NowMs() >= streamExpiryMs) {
        // Zeroed before the fetch, so that after a failure the time test holds again on the next
        // call. The fetch's result needs no check, because the emptied list shows whether an
        // address arrived.
        streamExpiryMs = 0;
        streamUrls.clear();
        lyricUrls.clear();
        FetchStream();
    }
    if (streamUrls.empty() || streamUrls.front().empty()) return false;
    out = streamUrls.front();
    return true;
}
