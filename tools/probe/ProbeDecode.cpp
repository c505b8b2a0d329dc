#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/SystemSource.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// Owns a C stdio file.
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// kelvaro-probe decode FILE [--pcm OUT] [--seek-ms MS]: builds the decoder the player would
// (the own decoder by extension and first bytes, else the system source), decodes the whole
// stream (from MS on when given) and prints the format, the lengths and the decoding speed;
// with --pcm the PCM is written to OUT.
int RunDecode(const std::vector<std::string>& args) {
    if (args.empty()) return ProbeFail("usage: decode FILE [--pcm OUT] [--seek-ms MS]");
    std::string pcmPath;
    std::int64_t seekMs = -1;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--pcm") pcmPath = args[i + 1];
        else if (args[i] == "--seek-ms") seekMs = std::stoll(args[i + 1]);
        else return ProbeFail("unknown option " + args[i]);
    }
    FileSource source;
    if (!source.OpenAnsiPath(args[0])) return ProbeFail("cannot open " + args[0]);

    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    const CodecType fromExtension = CodecTypeFromExtension(Utf8ToWide(args[0]));
    std::unique_ptr<Decoder> decoder;
    const char* kind = "own";
    if (CreateDecoder(&source, slot, fromExtension)) {
        decoder = std::move(slot.decoder);
    } else {
        kind = "system";
        decoder = CreateSystemSource(source, info);
    }
    if (!decoder) return ProbeFail("no decoder takes " + args[0]);

    const WaveFormat& format = decoder->GetFormat();
    if (seekMs >= 0) {
        const std::uint64_t frame = static_cast<std::uint64_t>(seekMs) * format.samplesPerSec / 1000;
        decoder->MarkSeek();
        if (decoder->SeekChecked(frame * decoder->GetFrameBytes()) != Decoder::kOk) return ProbeFail("seek failed");
    }
    std::unique_ptr<std::FILE, FileClose> out;
    if (!pcmPath.empty()) {
        out.reset(std::fopen(pcmPath.c_str(), "wb"));
        if (!out) return ProbeFail("cannot write " + pcmPath);
    }

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> buffer(1 << 16);
    std::uint64_t bytes = 0;
    for (;;) {
        std::uint32_t got = 0;
        if (decoder->ReadClamped(buffer.data(), static_cast<std::uint32_t>(buffer.size()), got) != Decoder::kOk ||
            got == 0) {
            break;
        }
        bytes += got;
        if (out && std::fwrite(buffer.data(), 1, got, out.get()) != got) return ProbeFail("short write");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint32_t frameBytes = decoder->GetFrameBytes() ? decoder->GetFrameBytes() : 1;
    const double audioSeconds =
        format.samplesPerSec ? static_cast<double>(bytes / frameBytes) / format.samplesPerSec : 0.0;

    Json::Value result(Json::objectValue);
    result["source"] = kind;
    result["codec_type"] = static_cast<int>(info.codecType);
    result["data_offset"] = static_cast<Json::Int64>(info.dataOffset);
    result["rate"] = format.samplesPerSec;
    result["channels"] = format.channels;
    result["bits"] = format.bitsPerSample;
    result["frame_bytes"] = decoder->GetFrameBytes();
    result["total_frames"] = static_cast<Json::UInt64>(decoder->GetTotalFrames());
    result["length_bytes"] = static_cast<Json::UInt64>(decoder->GetLength());
    result["decoded_bytes"] = static_cast<Json::UInt64>(bytes);
    result["decoded_frames"] = static_cast<Json::UInt64>(bytes / frameBytes);
    result["wall_seconds"] = seconds;
    result["x_realtime"] = seconds > 0 ? audioSeconds / seconds : 0.0;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    std::cout << Json::writeString(builder, result) << "\n";
    return 0;
}

const ProbeCommandRegistration kRegistration("decode", "FILE [--pcm OUT] [--seek-ms MS]", RunDecode);

}  // namespace
