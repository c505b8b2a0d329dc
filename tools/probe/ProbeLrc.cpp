/*
 * Loads one lyric file into a LyricDocument and prints what the document holds as a single line of
 * JSON. The arguments are checked before the file is touched, the document is then read under its
 * own lock, and an optional time selects the line that is current at that moment.
 */
#include <json/json.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/text/TextConvert.h"
#include "online/lyrics/LyricDocument.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe lrc FILE [--at MS]: the document the LRC reader makes of the file (its header
// tags, offset, and the lines in their order with where each ends), and with --at the line shown
// at that position (-1 before the first).
int RunLrc(const std::vector<std::string>& args) {
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--at"))
        return ProbeFail("usage: lrc FILE [--at MS]");
    std::int32_t at = 0;
    if (args.size() == 3) {
        const std::string& text = args[2];
        // from_chars stops at the first character that does not fit, so the end pointer is checked
        // as well as the error: "1500ms" yields 1500 but stops at the "m" and is refused. A number
        // too large for 32 bits comes back as an error.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), at);
        if (error != std::errc() || end != text.data() + text.size())
            return ProbeFail("not a time in ms: " + text);
    }
    std::error_code error;
    const std::u16string path = Utf8ToWide(std::filesystem::absolute(args[0], error).generic_string());

    LyricDocument doc;
    if (!doc.LoadFile(path, nullptr)) return ProbeFail("cannot read " + args[0] + " as an LRC file");
    ByteLockGuard guard(doc.lock);
    Json::Value out(Json::objectValue);
    out["ar"] = WideToUtf8(doc.ar);
    out["ti"] = WideToUtf8(doc.ti);
    out["al"] = WideToUtf8(doc.al);
    out["by"] = WideToUtf8(doc.by);
    out["offset"] = doc.lrcOffset;
    Json::Value& lines = out["lines"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        Json::Value& line = lines.append(Json::Value(Json::objectValue));
        line["time"] = doc.lines[i].time;
        line["end"] = doc.LineEnd(i);
        // A line holds only an index into texts, so the text is looked up through textIndex and
        // not through i.
        line["text"] = WideToUtf8(doc.texts[static_cast<std::size_t>(doc.lines[i].textIndex)]);
    }
    if (args.size() == 3) {
        const int current = doc.LineAt(at);
        out["at"] = at;
        out["current"] = current;
        // The sign is tested before the cast, since -1 as a size_t would be a huge index.
        out["currentText"] = current < 0 ? std::string()
                                         : WideToUtf8(doc.texts[static_cast<std::size_t>(
                                               doc.lines[static_cast<std::size_t>(current)].textIndex)]);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::cout << Json::writeString(builder, out) << "\n";
    return 0;
}

const ProbeCommandRegistration kRegistration("lrc", "FILE [--at MS]", RunLrc);

}  // namespace
