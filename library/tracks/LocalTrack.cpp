/*
 * Moves a track record to and from its JSON object and makes its path absolute. FromJson changes
 * only members it can read, so a reused record keeps old values unless Reset runs first. A path
 * can come in two forms, a plain text member and an exact one under the same key with "_bytes"
 * added, and the exact one wins. Loading leaves relative paths as they are; MakePathAbsolute is a
 * separate step.
 */
#include "library/tracks/LocalTrack.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/io/NativePath.h"
#include "core/json/JsonGetters.h"
#include "core/json/JsonNameText.h"

namespace {

// Looks only at the text: a leading slash, or "://" anywhere in it.
bool IsAbsoluteOrUrl(std::u16string_view path) {
    return (!path.empty() && path.front() == u'/') || path.find(u"://") != std::u16string_view::npos;
}

// The path members, in the order of LocalTrack's path fields below.
constexpr std::string_view kPathKeys[5] = {"filename", "package", "lyric", "album_pic", "artist_pic"};

// An unreadable member leaves `out` as it was.
void ReadUnsigned16(const Json::Value& member, std::uint16_t& out) {
    std::int16_t value = 0;
    if (JsonGetShort(member, value)) out = static_cast<std::uint16_t>(value);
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
    lyricUnlinked = false;
}

// On any failure the path stays as it was, still relative.
void LocalTrack::MakePathAbsolute(std::u16string_view baseFolder) {
    // For an archive member the package is the file on disk; fileName then names something inside
    // it and is not touched.
    std::u16string& path = package.empty() ? fileName : package;
    if (path.empty() || IsAbsoluteOrUrl(path)) return;
    std::filesystem::path base;
    if (baseFolder.empty()) {
        std::error_code error;
        // The error_code form reports a missing working directory without throwing.
        base = std::filesystem::current_path(error);
        if (error) return;
    } else {
        std::string native;
        if (!ToNativePath(baseFolder, native)) return;
        base = std::filesystem::path(native);
    }
    std::string native;
    if (!ToNativePath(path, native)) return;
    // Base "/music/lists" with "../a/b.ogg" gives "/music/a/b.ogg". The work is on text alone: the
    // file need not exist and symbolic links are not followed.
    const std::filesystem::path full = (base / native).lexically_normal();
    std::u16string result = FromNativePath(full.generic_string());
    if (result.empty() || result.size() > kMaxPathUnits) return;
    path = std::move(result);
}

void LocalTrack::FromJson(const Json::Value& object) {
    if (!object.isObject()) return;
    // The exact forms of paths whose names are not UTF-8, applied after the shown forms whatever
    // the order of the members.
    std::u16string exact[5];
    bool haveExact[5] = {};
    // The order must match kPathKeys, since the index found by key there selects the field here.
    std::u16string* const paths[5] = {&fileName, &package, &lyric, &albumPicture, &artistPicture};
    // One pass over the members rather than a look-up of each key: a list file holds thousands of
    // these objects. The object keeps one member per key, so what is read is the same.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        if (begin == nullptr) continue;
        // A view into the object's own storage, so no key is copied; it holds while the object is
        // unchanged.
        const std::string_view key(begin, static_cast<std::size_t>(end - begin));
        const Json::Value& member = *it;
        if (key == "filename") {
            JsonGetWString(member, fileName);
        } else if (key == "title") {
            JsonGetWString(member, tags.title);
        } else if (key == "album") {
            JsonGetWString(member, tags.album);
        } else if (key == "artist") {
            JsonGetWString(member, tags.artist);
        } else if (key == "package") {
            JsonGetWString(member, package);
        } else if (key == "lyric") {
            JsonGetWString(member, lyric);
        } else if (key == "lyric_unlinked") {
            JsonGetBool(member, lyricUnlinked);
        } else if (key == "album_pic") {
            JsonGetWString(member, albumPicture);
        } else if (key == "artist_pic") {
            JsonGetWString(member, artistPicture);
        } else if (key == "begin") {
            JsonGetInt(member, beginMs);
        } else if (key == "end") {
            JsonGetInt(member, endMs);
        } else if (key == "duration") {
            JsonGetInt(member, tags.durationMs);
        } else if (key == "track_index") {
            ReadUnsigned16(member, tags.trackNumber);
        } else if (key == "track_total") {
            ReadUnsigned16(member, tags.trackTotal);
        } else if (key.ends_with("_bytes")) {
            // Dropping the 6 characters of "_bytes" turns "album_pic_bytes" into "album_pic",
            // index 3, which is albumPicture. A base that matches no path key is ignored.
            const std::string_view base = key.substr(0, key.size() - 6);
            for (int i = 0; i < 5; ++i) {
                // When the exact form cannot be decoded the mark stays false, and the plain form
                // read from its own member is kept.
                if (base == kPathKeys[i]) haveExact[i] = JsonGetNameBytes(member, exact[i]);
            }
        } else if (key == "flag") {
            std::int32_t flags = 0;
            // The duration-refresh mark belongs to a queue of the running program, not to the file.
            if (JsonGetInt(member, flags)) {
                // A stored 7 becomes 3: the lyrics and picture bits stay, the queue bit goes.
                tags.flags = static_cast<std::uint32_t>(flags) & ~static_cast<std::uint32_t>(TRACK_INFO_DURATION_QUEUED);
            }
        }
    }
    for (int i = 0; i < 5; ++i) {
        if (haveExact[i]) *paths[i] = std::move(exact[i]);
    }
}

// Genre, comment, year and the lyric offset get no member, so a record read back does not regain
// them.
void LocalTrack::ToJson(Json::Value& object) const {
    // Starting from an empty object drops whatever `object` held, so a "lyric_unlinked" from an
    // earlier write cannot linger.
    object = Json::Value(Json::objectValue);
    JsonSetWString(tags.title, object["title"]);
    JsonSetWString(tags.album, object["album"]);
    JsonSetWString(tags.artist, object["artist"]);
    const std::u16string* const paths[5] = {&fileName, &package, &lyric, &albumPicture, &artistPicture};
    for (int i = 0; i < 5; ++i) JsonSetNameText(*paths[i], object, kPathKeys[i]);
    // Written only when true; FromJson takes absence as no change, so false comes back only into a
    // record where it is already false.
    if (lyricUnlinked) object["lyric_unlinked"] = Json::Value(true);
    object["begin"] = Json::Value(beginMs);
    object["end"] = Json::Value(endMs);
    object["duration"] = Json::Value(tags.durationMs);
    object["track_index"] = Json::Value(static_cast<int>(tags.trackNumber));
    object["track_total"] = Json::Value(static_cast<int>(tags.trackTotal));
    object["flag"] = Json::Value(static_cast<Json::UInt>(tags.flags & ~static_cast<std::uint32_t>(TRACK_INFO_DURATION_QUEUED)));
}
