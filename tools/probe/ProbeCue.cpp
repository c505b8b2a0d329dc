/*
 * Parses one cue sheet and prints it as a single line of JSON, each track with its numbers, texts
 * and resolved audio path. RunCue installs the check for audio paths before it parses, then asks
 * each track for its file. The sheet's absolute path serves both the parsing and that lookup.
 */
#include <json/json.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "library/cue/CueMediaLink.h"
#include "library/cue/CueParser.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe cue FILE: the sheet as the reader parses it, with the audio file each track
// resolves to beside the sheet (empty when none).
int RunCue(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: cue FILE");
    std::error_code error;
    const std::u16string path = Utf8ToWide(std::filesystem::absolute(args[0], error).generic_string());
    CueMediaLink link;
    link.isAudioPath = &IsPlayableExtension;
    SetCueMediaLink(link);

    CueSheet sheet;
    if (!ParseCueSheet(sheet, path, u"")) return ProbeFail("cannot read " + args[0]);
    Json::Value out(Json::objectValue);
    out["title"] = WideToUtf8(sheet.title);
    out["performer"] = WideToUtf8(sheet.performer);
    Json::Value& tracks = out["tracks"] = Json::Value(Json::arrayValue);
    for (const CueTrack& track : sheet.tracks) {
        Json::Value& t = tracks.append(Json::Value(Json::objectValue));
        t["number"] = track.number;
        t["total"] = track.total;
        t["index00"] = track.index00Ms;
        t["index01"] = track.index01Ms;
        t["start"] = track.startMs;
        t["end"] = track.endMs;
        t["title"] = WideToUtf8(track.title);
        t["performer"] = WideToUtf8(track.performer);
        t["file"] = WideToUtf8(track.file);
        // Fresh for each track, so one without a file prints an empty string and not the path of
        // the track before.
        std::u16string resolved;
        track.ResolveFile(path, resolved);
        t["resolved"] = WideToUtf8(resolved);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::cout << Json::writeString(builder, out) << "\n";
    return 0;
}

const ProbeCommandRegistration kRegistration("cue", "FILE", RunCue);

}  // namespace
