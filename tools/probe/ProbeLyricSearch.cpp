#include <json/json.h>

#include <iostream>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/text/TextConvert.h"
#include "library/tracks/LocalTrack.h"
#include "online/lyrics/LyricSearch.h"
#include "online/service/ServiceAddress.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe lyric-search TITLE ARTIST ALBUM: the signed search at KELVARO_LYRIC_BASE (signed
// with KELVARO_LYRIC_KEY over the build's constant), printing {"err_code", "results": [{"album",
// "artist", "title", "album_cover", "artist_image", "lyric", "editor", "length"}]}. Fails when
// no lyric server is set or nothing parsed came back.
int RunLyricSearch(const std::vector<std::string>& args) {
    if (args.size() != 3) return ProbeFail("usage: lyric-search TITLE ARTIST ALBUM");
    if (LyricSearchUrl().empty())
        return ProbeFail("no lyric server address: set KELVARO_LYRIC_BASE to http://HOST");
    LocalTrack track;
    track.tags.title = Utf8ToWide(args[0]);
    track.tags.artist = Utf8ToWide(args[1]);
    track.tags.album = Utf8ToWide(args[2]);
    Json::Value answer;
    if (!RequestLyricSearch(track, answer)) return ProbeFail("no JSON answer from the lyric server");

    std::vector<LyricResult> results;
    ParseLyricSearchAnswer(answer, results);
    Json::Value out(Json::objectValue);
    out["err_code"] = JsonMember(answer, "err_code");
    Json::Value& list = out["results"] = Json::Value(Json::arrayValue);
    for (const LyricResult& r : results) {
        Json::Value item(Json::objectValue);
        item["album"] = WideToUtf8(r.album);
        item["artist"] = WideToUtf8(r.artist);
        item["title"] = WideToUtf8(r.title);
        item["album_cover"] = r.albumCoverUrl;
        item["artist_image"] = r.artistImageUrl;
        item["lyric"] = r.lyricUrl;
        item["editor"] = WideToUtf8(r.editor);
        item["length"] = r.length;
        list.append(item);
    }
    std::cout << JsonToCompactText(out);
    return 0;
}

const ProbeCommandRegistration kRegistration("lyric-search", "TITLE ARTIST ALBUM", RunLyricSearch);

}  // namespace
