#include <json/json.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "core/text/TextConvert.h"
#include "library/lists/LocalList.h"
#include "library/playlists/PlaylistImport.h"
#include "library/playlists/PlaylistReaders.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe playlist FILE: what an import of the file finds, without adding anything: the
// reader used, the import's result (each path counting as one added entry), the resolved paths
// and folders in order, and the entries a .apl or .locallist file gives.
int RunPlaylist(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: playlist FILE");
    std::error_code error;
    const std::u16string path = Utf8ToWide(std::filesystem::absolute(args[0], error).generic_string());

    Json::Value out(Json::objectValue);
    Json::Value& paths = out["paths"] = Json::Value(Json::arrayValue);
    Json::Value& folders = out["folders"] = Json::Value(Json::arrayValue);
    int found = 0;
    PlaylistPathSink sink;
    sink.addPath = [&](std::u16string_view p) {
        paths.append(WideToUtf8(p));
        return found++;
    };
    sink.addFolder = [&](std::u16string_view f) {
        folders.append(WideToUtf8(f));
        return found++;
    };
    LocalList list;
    const int result = ImportPlaylist(list, path, sink);
    list.SetPath(u"");  // never write the file back

    out["format"] = PlaylistFormatName(PlaylistFormatFromPath(path));
    out["result"] = result;
    Json::Value& entries = out["entries"] = Json::Value(Json::arrayValue);
    for (const LocalTrack& track : list.Snapshot()) track.ToJson(entries.append(Json::Value()));
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::cout << Json::writeString(builder, out) << "\n";
    return result == kPlaylistNotRead ? ProbeFail("cannot read " + args[0]) : 0;
}

const ProbeCommandRegistration kRegistration("playlist", "FILE", RunPlaylist);

}  // namespace
