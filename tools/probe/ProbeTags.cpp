#include <json/json.h>

#include <iostream>
#include <string>

#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TrackInfo.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// Bytes of unknown encoding as UTF-8: kept when they are UTF-8, else read in the legacy code page.
std::string AsUtf8(const char* bytes, int length, bool isUtf8) {
    const std::string_view text(bytes, static_cast<std::size_t>(length));
    if (isUtf8 || IsValidUtf8(text)) return WideToUtf8(Utf8ToWide(text));
    return WideToUtf8(AnsiToWide(text));
}

// Keeps what the readers hand out (the last of each kind).
class ProbeSink : public TagExtrasSink {
public:
    Json::Value cueSheet;
    Json::Value pictureBytes;
    Json::Value lyrics;

    void OnCueSheet(const char* bytes, int length, bool isUtf8) override {
        cueSheet = AsUtf8(bytes, length, isUtf8);
    }
    void OnPicture(const void*, int length) override { pictureBytes = length; }
    void OnLyrics(const char* bytes, int length) override { lyrics = AsUtf8(bytes, length, false); }
    void OnLyricsWide(const char16_t* text, int count) override {
        lyrics = WideToUtf8(std::u16string_view(text, static_cast<std::size_t>(count)));
    }
};

// kelvaro-probe tags FILE: the tags as the list filling reads them, and what went to the sink.
int RunTags(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: tags FILE");
    FileSource source;
    if (!source.OpenAnsiPath(args[0])) return ProbeFail("cannot open " + args[0]);

    TrackInfo info;
    ProbeSink sink;
    ReadTagsFromStream(source, Utf8ToWide(args[0]), &info, &sink);

    Json::Value out(Json::objectValue);
    out["title"] = WideToUtf8(info.title);
    out["artist"] = WideToUtf8(info.artist);
    out["album"] = WideToUtf8(info.album);
    out["genre"] = WideToUtf8(info.genre);
    out["comment"] = WideToUtf8(info.comment);
    out["year"] = info.year;
    out["track_number"] = info.trackNumber;
    out["total_tracks"] = info.trackTotal;
    out["duration_ms"] = info.durationMs;
    out["flags"] = info.flags;
    out["cue_sheet"] = sink.cueSheet;
    out["picture_bytes"] = sink.pictureBytes;
    out["lyrics"] = sink.lyrics;

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;  // every text went through the converters, so it is well-formed
    std::cout << Json::writeString(builder, out) << "\n";
    return 0;
}

const ProbeCommandRegistration kRegistration("tags", "FILE", RunTags);

}  // namespace
