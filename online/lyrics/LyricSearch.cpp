/*
 * Asks the lyric server for candidates that match a track's tags and turns its JSON answer into a
 * flat list of results. RequestLyricSearch draws a random text, has BuildLyricSearchUrl put
 * together the signed address, and fetches it; ParseLyricSearchAnswer reads the resulting JSON
 * apart from any transfer. Nothing is kept between calls except one random generator per thread.
 */
#include "online/lyrics/LyricSearch.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "core/json/JsonGetters.h"
#include "core/text/SimplifiedChinese.h"
#include "core/util/Trim.h"
#include "library/tracks/LocalTrack.h"
#include "online/http/HttpLayer.h"
#include "online/http/HttpRequest.h"
#include "online/http/UrlText.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"

namespace {

std::u16string SearchText(std::u16string_view value) {
    std::u16string text(value);
    ToSimplifiedChinese(text);
    TrimString(text);
    return text;
}

// A fresh number for each search, so that no two searches share a signature. Lower-case hex
// without leading zeros, as the server expects it.
std::string RandomText() {
    // One generator per thread, seeded on that thread's first search, so workers need no lock
    // around it. A draw of 255 gives "ff"; the largest draw has eight digits, which fits the
    // buffer with its terminator.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::uint32_t> draw(0, 0x7FFFFFFF);
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(draw(engine)));
    return text;
}

// The first element of an array member when it is a string; empty otherwise (a number is no address).
std::string FirstString(const Json::Value& track, const char* key) {
    const Json::Value& array = JsonMember(track, key);
    std::string out;
    if (array.isArray() && !array.empty() && array[0u].isString()) out = array[0u].asString();
    return out;
}

std::u16string TrimmedMember(const Json::Value& object, const char* key) {
    std::u16string out;
    JsonGetWString(JsonMember(object, key), out);
    TrimString(out);
    return out;
}

}  // namespace

std::string BuildLyricSearchUrl(std::u16string_view album, std::u16string_view title,
                                std::u16string_view artist, std::string_view randomText) {
    std::string url = LyricSearchUrl();
    if (url.empty()) return url;
    // Prepared once and used for both the query and the signature: if the two were made from
    // different forms of a tag, the signature would not cover the text that is sent.
    const std::u16string al = SearchText(album);
    const std::u16string ti = SearchText(title);
    const std::u16string ar = SearchText(artist);
    url += "?al=";
    AppendPercentEncoded(url, al);
    url += "&ti=";
    AppendPercentEncoded(url, ti);
    url += "&ar=";
    AppendPercentEncoded(url, ar);

    // Joined without separators, before percent-encoding and in the order of the query: "A", "B"
    // and "C" are hashed as "ABC".
    std::string joined;
    AppendUtf8(joined, al);
    AppendUtf8(joined, ti);
    AppendUtf8(joined, ar);
    std::string signing;
    AppendMd5Hex(signing, joined);
    signing += GetLyricKey();

    // From here each value goes percent-encoded into the address but raw into the signing text.
    // The order of the appends to the signing text is part of the hash, so moving one changes
    // every signature.
    url += "&v=";
    AppendPercentEncodedUtf8(url, kLyricSearchVersion);
    signing += kLyricSearchVersion;
    url += "&r=";
    AppendPercentEncodedUtf8(url, randomText);
    signing += randomText;
    url += "&s=";
    AppendMd5Hex(url, signing);
    return url;
}

bool RequestLyricSearch(const LocalTrack& track, Json::Value& answer) {
    // Emptied first, so that each early return leaves a null answer rather than the previous one.
    answer = Json::Value();
    const std::string url =
        BuildLyricSearchUrl(track.tags.album, track.tags.title, track.tags.artist, RandomText());
    if (url.empty()) return false;
    HttpRequest request;
    request.maxBodyBytes = kMaxApiAnswerBytes;
    std::vector<std::uint8_t> body;
    if (!HttpGetToMemory(request, url, body)) return false;
    // The code is read later by the answer's parse; here only whether the body was JSON counts.
    ParseApiAnswer(body, answer);
    return !answer.isNull();
}

void ParseLyricSearchAnswer(const Json::Value& answer, std::vector<LyricResult>& results) {
    results.clear();
    const Json::Value& code = JsonMember(answer, "err_code");
    // Starts at -1 so that only a code really read as 0 lets the tracks through.
    std::int32_t value = -1;
    if (code.isNull() || !JsonGetInt(code, value) || value != 0) return;
    const Json::Value& tracks = JsonMember(answer, "tracks");
    if (!tracks.isArray()) return;
    for (const Json::Value& track : tracks) {
        if (!track.isObject()) continue;
        LyricResult base;
        base.album = TrimmedMember(track, "album");
        base.artist = TrimmedMember(track, "artist");
        base.title = TrimmedMember(track, "title");
        base.albumCoverUrl = FirstString(track, "album_cover");
        base.artistImageUrl = FirstString(track, "artist_image");
        const Json::Value& lyrics = JsonMember(track, "lyric");
        if (!lyrics.isArray() || lyrics.empty()) {
            // The cap counts results over the whole answer, not per track, and is tested before
            // each push; reaching it ends the parse with the results so far. A track without
            // lyrics still gets an entry, which carries its cover and artist picture.
            if (results.size() >= kMaxLyricSearchResults) return;
            results.push_back(base);
            continue;
        }
        for (const Json::Value& lyric : lyrics) {
            if (results.size() >= kMaxLyricSearchResults) return;
            // Each lyric starts from a copy of the track's texts and pictures, so a track with
            // three lyrics gives three results that differ only in address, editor and length. An
            // element that is no object leaves the copy as it is.
            LyricResult result = base;
            if (lyric.isObject()) {
                JsonGetString(JsonMember(lyric, "url"), result.lyricUrl);
                JsonGetWString(JsonMember(lyric, "editor"), result.editor);
                JsonGetInt(JsonMember(lyric, "length"), result.length);
            }
            results.push_back(std::move(result));
        }
    }
}
