#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/decoders/BufferedDecoder.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/FfmpegModule.h"
#include "engine/decoders/SystemSource.h"
#include "engine/input/MediaInput.h"
#include "tools/probe/ProbeCommand.h"
#include "tools/probe/WavFileHeader.h"

namespace {

constexpr const char* kUsage = "FILE [PACKAGE] [--from MS] [--out FILE.wav | --pcm FILE] [--no-pause]";

// Owns a C stdio file.
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// kelvaro-probe decode FILE [PACKAGE] [--from MS] [--out FILE.wav | --pcm FILE] [--no-pause]:
// opens FILE (or the member FILE of the archive PACKAGE, or an http:// address) the way the player does,
// builds the decoder it would (the own decoder by extension and first bytes, else the system
// source), decodes from MS on (the whole stream by default), and writes the PCM: as a WAV file
// with --out, raw with --pcm, raw to standard output otherwise. The format and counts go to
// standard output as JSON, or to standard error when the PCM takes standard output. With
// --no-pause the decoder does not sleep 1 ms after each refill as it does in the player.
int RunDecode(const std::vector<std::string>& args) {
    std::vector<std::string> plain;
    std::string wavPath, pcmPath;
    std::int64_t fromMs = -1;
    bool pause = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--from" || a == "--seek-ms" || a == "--out" || a == "--pcm") {
            if (i + 1 >= args.size()) return ProbeFail(std::string("usage: decode ") + kUsage);
            const std::string& value = args[++i];
            if (a == "--out") {
                wavPath = value;
            } else if (a == "--pcm") {
                pcmPath = value;
            } else {
                char* end = nullptr;
                fromMs = std::strtoll(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || fromMs < 0) return ProbeFail("--from takes milliseconds");
            }
        } else if (a == "--no-pause") {
            pause = false;
        } else if (a.rfind("--", 0) == 0) {
            return ProbeFail("unknown option " + a);
        } else {
            plain.push_back(a);
        }
    }
    if (plain.empty() || plain.size() > 2 || (!wavPath.empty() && !pcmPath.empty())) {
        return ProbeFail(std::string("usage: decode ") + kUsage);
    }
    const std::u16string path = Utf8ToWide(plain[0]);
    const std::u16string package = plain.size() > 1 ? Utf8ToWide(plain[1]) : std::u16string();

    MediaInput input;
    if (!input.Open(path, package)) return ProbeFail("cannot open " + plain[0] + ": " + input.OpenError());
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    std::unique_ptr<Decoder> decoder;
    const char* kind = "own";
    if (CreateDecoder(&input, slot, CodecTypeFromExtension(path))) {
        decoder = std::move(slot.decoder);
    } else {
        kind = "system";
        decoder = CreateSystemSource(input, info);
    }
    if (!decoder) {
        std::string moduleError;
        if (!LoadFfmpegModule(&moduleError)) return ProbeFail("no decoder takes " + plain[0] + " (" + moduleError + ")");
        return ProbeFail("no decoder takes " + plain[0]);
    }
    // Without a player beside it the decoder need not pause after each refill (a benchmark of
    // the decoding work alone).
    if (auto* buffered = dynamic_cast<BufferedDecoder*>(decoder.get())) buffered->SetRefillPause(pause);

    const WaveFormat& format = decoder->GetFormat();
    if (fromMs >= 0) {
        const std::uint64_t frame = static_cast<std::uint64_t>(fromMs) * format.samplesPerSec / 1000;
        decoder->MarkSeek();
        if (decoder->SeekChecked(frame * decoder->GetFrameBytes()) != Decoder::kOk) return ProbeFail("seek failed");
    }

    FilePtr file;
    std::FILE* out = stdout;
    const std::string& outPath = !wavPath.empty() ? wavPath : pcmPath;
    if (!outPath.empty()) {
        file.reset(std::fopen(outPath.c_str(), "wb"));
        if (!file) return ProbeFail("cannot write " + outPath);
        out = file.get();
    }
    std::uint8_t header[44];
    if (!wavPath.empty()) {
        WriteWavFileHeader(header, format, 0);  // the sizes are written at the end
        if (std::fwrite(header, 1, sizeof header, out) != sizeof header) return ProbeFail("short write");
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
        if (std::fwrite(buffer.data(), 1, got, out) != got) return ProbeFail("short write");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!wavPath.empty()) {
        if (bytes & 1) std::fputc(0, out);  // the data chunk's pad byte
        WriteWavFileHeader(header, format, bytes);
        if (std::fseek(out, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, out) != sizeof header) {
            return ProbeFail("cannot finish " + wavPath);
        }
    }
    if (file && std::fclose(file.release()) != 0) return ProbeFail("cannot finish " + outPath);
    if (!file && out == stdout && std::fflush(stdout) != 0) return ProbeFail("short write");

    const std::uint32_t frameBytes = decoder->GetFrameBytes() ? decoder->GetFrameBytes() : 1;
    const double audioSeconds =
        format.samplesPerSec ? static_cast<double>(bytes / frameBytes) / format.samplesPerSec : 0.0;
    Json::Value result(Json::objectValue);
    result["codec"] = static_cast<int>(info.codecType);
    result["rate"] = format.samplesPerSec;
    result["channels"] = format.channels;
    result["bits"] = format.bitsPerSample;
    result["frames"] = static_cast<Json::UInt64>(bytes / frameBytes);
    result["source"] = kind;
    result["data_offset"] = static_cast<Json::Int64>(info.dataOffset);
    result["frame_bytes"] = decoder->GetFrameBytes();
    result["total_frames"] = static_cast<Json::UInt64>(decoder->GetTotalFrames());
    result["length_bytes"] = static_cast<Json::UInt64>(decoder->GetLength());
    result["decoded_bytes"] = static_cast<Json::UInt64>(bytes);
    result["wall_seconds"] = seconds;
    result["x_realtime"] = seconds > 0 ? audioSeconds / seconds : 0.0;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    (outPath.empty() ? std::cerr : std::cout) << Json::writeString(builder, result) << "\n";
    return 0;
}

const ProbeCommandRegistration kRegistration("decode", kUsage, RunDecode);

}  // namespace
