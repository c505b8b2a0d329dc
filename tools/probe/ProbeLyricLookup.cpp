/*
 * Builds a track entry for an audio file, either plain or inside a package, runs the lyric lookup
 * on it and prints where the lyrics came from. The entry is completed from the tags first, because
 * the lookup is given the whole track. Loading leaves its lines and source path in the global
 * gNowPlayingLyrics, which the report then reads under its lock.
 */
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "core/io/FileSource.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "engine/input/LocalStream.h"
#include "library/tags/ReadTags.h"
#include "library/tracks/LocalTrack.h"
#include "online/lyrics/LyricLookup.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// Limits only the lines printed; line_count still gives the full number, so 40 loaded lines report
// 40 with ten items.
constexpr std::size_t kLinesShown = 10;

// An empty package means path is a file on disk; otherwise path names a member of the package. The
// caller owns the stream, and null means it could not be opened. ReadTags takes this function as
// its opener, so the signature has to suit that call too.
std::unique_ptr<InputStream> OpenForTags(std::u16string_view path, std::u16string_view package) {
    if (package.empty()) {
        auto file = std::make_unique<FileSource>();
        if (!file->Open(path)) return nullptr;
        return file;
    }
    auto member = std::make_unique<LocalStream>();
    if (!member->Open(path, package)) return nullptr;
    return member;
}

std::u16string AbsolutePath(const std::string& path) {
    std::error_code error;
    return Utf8ToWide(std::filesystem::absolute(path, error).lexically_normal().generic_string());
}

// kelvaro-probe lyric-lookup AUDIO_FILE [--package ARCHIVE]: the entry a list would make of the
// file (or of the member AUDIO_FILE of ARCHIVE), with its tags read; where its lyrics were found
// ("file" with the path and package, "tags", or "none"), whether they hold a line, and the first
// lines with their times. The lyric folder is the one of the user's data folder.
int RunLyricLookup(const std::vector<std::string>& args) {
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--package"))
        return ProbeFail("usage: lyric-lookup AUDIO_FILE [--package ARCHIVE]");
    if (!SetupDataFolders()) return ProbeFail("no data folder");

    LocalTrack track;
    if (args.size() == 3) {
        track.package = AbsolutePath(args[2]);
        // The member name is kept as typed, because it names an entry in the archive and not a
        // place on disk.
        track.fileName = Utf8ToWide(args[0]);
    } else {
        track.fileName = AbsolutePath(args[0]);
    }
    // The stream opened here is only a test and is destroyed at once; ReadTags gets the opener
    // itself and not this stream.
    if (!OpenForTags(track.fileName, track.package)) return ProbeFail("cannot open " + args[0]);
    ReadTags(track.fileName, track.package, &track.tags, nullptr, OpenForTags);
    // The folder name replaces an empty album only when the title is missing too. A file with a
    // title but no album keeps its album empty.
    if (track.tags.title.empty()) {
        track.tags.title = GetFileTitle(track.fileName);
        if (track.tags.album.empty()) track.tags.album = GetParentFolderName(track.fileName);
    }

    std::u16string path, package;
    const bool fileFound = FindLyricFile(track, path, package);
    const bool hasLines = LoadLocalTrackLyric(track);

    Json::Value out(Json::objectValue);
    Json::Value& entry = out["track"] = Json::Value(Json::objectValue);
    entry["filename"] = WideToUtf8(track.fileName);
    entry["package"] = WideToUtf8(track.package);
    entry["title"] = WideToUtf8(track.tags.title);
    entry["artist"] = WideToUtf8(track.tags.artist);
    entry["album"] = WideToUtf8(track.tags.album);
    entry["duration_ms"] = track.tags.durationMs;
    entry["tags_have_lyrics"] = track.tags.HasFlag(TRACK_INFO_HAS_LYRICS);
    std::u16string lyricFolder;
    GetLyricFolder(lyricFolder);
    out["lyric_folder"] = WideToUtf8(lyricFolder);

    ByteLockGuard guard(gNowPlayingLyrics.lock);
    // A file counts as the source only if the path recorded by the load equals the one the search
    // returned. When they differ, hasLines decides between "tags" and "none". A matching file
    // without lines still reports "file", with has_lines false.
    const bool fromFile =
        fileFound && !gNowPlayingLyrics.sourcePath.empty() && gNowPlayingLyrics.sourcePath == path;
    out["found"] = fromFile ? "file" : hasLines ? "tags" : "none";
    out["path"] = fromFile ? WideToUtf8(path) : std::string();
    out["found_package"] = fromFile ? WideToUtf8(package) : std::string();
    out["has_lines"] = hasLines;
    out["line_count"] = static_cast<Json::UInt64>(gNowPlayingLyrics.lines.size());
    Json::Value& lines = out["lines"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < std::min(kLinesShown, gNowPlayingLyrics.lines.size()); ++i) {
        const LyricLine& line = gNowPlayingLyrics.lines[i];
        Json::Value& item = lines.append(Json::Value(Json::objectValue));
        item["time"] = line.time;
        item["text"] = WideToUtf8(gNowPlayingLyrics.texts[static_cast<std::size_t>(line.textIndex)]);
    }

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::cout << Json::writeString(builder, out) << "\n";
    return 0;
}

const ProbeCommandRegistration kRegistration("lyric-lookup", "AUDIO_FILE [--package ARCHIVE]",
                                             RunLyricLookup);

}  // namespace
