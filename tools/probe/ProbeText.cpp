#include <json/json.h>

#include <iostream>

#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe text FILE: the detected encoding, the text start and every line.
int RunText(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: text FILE");
    FileSource source;
    if (!source.OpenAnsiPath(args[0])) return ProbeFail("cannot open " + args[0]);

    const TextEncoding encoding = source.DetectTextEncoding();
    Json::Value lines(Json::arrayValue);
    for (std::u16string line; source.ReadTextLine(line);) lines.append(WideToUtf8(line));

    Json::Value out(Json::objectValue);
    out["encoding"] = static_cast<int>(encoding);
    out["encoding_name"] = TextEncodingName(encoding);
    out["text_start"] = static_cast<Json::Int64>(source.GetTextStart());
    out["lines"] = std::move(lines);

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;  // the lines came through WideToUtf8, so they are well-formed
    std::cout << Json::writeString(builder, out) << "\n";
    return 0;
}

const ProbeCommandRegistration kRegistration("text", "FILE", RunText);

}  // namespace
