#include "library/tracks/LocalTrack.h"

#include <filesystem>
#include <system_error>

#include "core/json/JsonGetters.h"
#include "core/text/TextConvert.h"

namespace {

bool IsAbsoluteOrUrl(std::u16string_view path) {
    return (!path.empty() && path.front() == u'/') || path.find(u"://") != std::u16string_view::npos;
}

void ReadString(const Json::Value& object, const char* key, std::u16string& out) {
    JsonGetWString(JsonMember(object, key), out);
}

void ReadUnsigned16(const Json::Value& object, const char* key, std::uint16_t& out) {
    std::int16_t value = 0;
    if (JsonGetShort(JsonMember(object, key), value)) out = static_cast<std::uint16_t>(value);
}

}  // namespace

void LocalTrack::Reset() {
    tags.Clear();
    beginMs = -1;
    endMs = -1;
    lyricOffsetMs = 0;
    package.clear();
    fileName.clear();
    lyric.clear();
    albumPicture.clear();
    artistPicture.clear();
}

void LocalTrack::MakePathAbsolute(std::u16string_view baseFolder) {
    std::u16string& path = package.empty() ? fileName : package;
    if (path.empty() || IsAbsoluteOrUrl(path)) return;
    std::filesystem::path base;
    if (baseFolder.empty()) {
        std::error_code error;
        base = std::filesystem::current_path(error);
        if (error) return;
    } else {
        base = std::filesystem::path(WideToUtf8(baseFolder));
    }
    const std::filesystem::path full = (base / WideToUtf8(path)).lexically_normal();
    std::u16string result = Utf8ToWide(full.generic_string());
    if (result.empty() || result.size() > kMaxPathUnits) return;
    path = std::move(result);
}

void LocalTrack::FromJson(const Json::Value& object) {
    if (!object.isObject()) return;
    ReadString(object, "title", tags.title);
    ReadString(object, "album", tags.album);
    ReadString(object, "artist", tags.artist);
    ReadString(object, "filename", fileName);
    ReadString(object, "package", package);
    ReadString(object, "lyric", lyric);
    ReadString(object, "album_pic", albumPicture);
    ReadString(object, "artist_pic", artistPicture);
    JsonGetInt(JsonMember(object, "begin"), beginMs);
    JsonGetInt(JsonMember(object, "end"), endMs);
    JsonGetInt(JsonMember(object, "duration"), tags.durationMs);
    ReadUnsigned16(object, "track_index", tags.trackNumber);
    ReadUnsigned16(object, "track_total", tags.trackTotal);
    std::int32_t flags = 0;
    if (JsonGetInt(JsonMember(object, "flag"), flags)) {
        // The duration-refresh mark belongs to a queue of the running program, not to the file.
        tags.flags = static_cast<std::uint32_t>(flags) & ~static_cast<std::uint32_t>(TRACK_INFO_DURATION_QUEUED);
    }
}

void LocalTrack::ToJson(Json::Value& object) const {
    object = Json::Value(Json::objectValue);
    JsonSetWString(tags.title, object["title"]);
    JsonSetWString(tags.album, object["album"]);
    JsonSetWString(tags.artist, object["artist"]);
    JsonSetWString(fileName, object["filename"]);
    JsonSetWString(package, object["package"]);
    JsonSetWString(lyric, object["lyric"]);
    JsonSetWString(albumPicture, object["album_pic"]);
    JsonSetWString(artistPicture, object["artist_pic"]);
    object["begin"] = Json::Value(beginMs);
    object["end"] = Json::Value(endMs);
    object["duration"] = Json::Value(tags.durationMs);
    object["track_index"] = Json::Value(static_cast<int>(tags.trackNumber));
    object["track_total"] = Json::Value(static_cast<int>(tags.trackTotal));
    object["flag"] = Json::Value(static_cast<Json::UInt>(tags.flags & ~static_cast<std::uint32_t>(TRACK_INFO_DURATION_QUEUED)));
}
