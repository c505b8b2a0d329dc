/*
 * Decodes a file of equal-sized coded frames into raw PCM and prints a JSON summary. The rate
 * fixes the frame size, and the decoder state set up from it is carried through the frames in file
 * order. The output is opened only after the rate, mask and input have passed their checks, so a
 * refused input does not overwrite an earlier result.
 */
#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/decoders/pure/G719ChannelDecoder.h"
#include "tools/probe/ProbeCommand.h"

namespace {

constexpr const char* kUsage = "KBPS FRAMES_FILE OUT.pcm [--bad MASK_FILE]";

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// kelvaro-probe pure-frames: one channel's coded frames (2.5 x KBPS bytes each, back to back)
// through the PURE channel codec into 16-bit little-endian mono PCM; a mask file marks bad frames
// with '1', one character per frame (frames past its end are good).
int RunPureFrames(const std::vector<std::string>& args) {
    if (args.size() != 3 && args.size() != 5) return ProbeFail(std::string("usage: pure-frames ") + kUsage);
    char* end = nullptr;
    const unsigned long q = std::strtoul(args[0].c_str(), &end, 10);
    // strtoul stops at the first character that is not a digit, so "64k" is caught by the end
    // test. An empty string also leaves end at the terminator and needs its own test.
    if (args[0].empty() || *end != '\0') return ProbeFail("the rate must be a number of kbit/s");
    std::string mask;
    if (args.size() == 5) {
        std::vector<std::uint8_t> bytes;
        if (args[3] != "--bad") return ProbeFail(std::string("usage: pure-frames ") + kUsage);
        if (!ReadWhole(args[4], bytes)) return ProbeFail("cannot read " + args[4]);
        mask.assign(bytes.begin(), bytes.end());
    }
    g719::ChannelDecoderState state;
    const int bits = g719::InitChannelDecoder(static_cast<std::uint32_t>(q), state);
    // Leaving on zero also keeps frameBytes from being a zero divisor below.
    if (bits == 0) return ProbeFail("the codec has no rate of " + args[0] + " kbit/s");
    std::vector<std::uint8_t> frames;
    if (!ReadWhole(args[1], frames)) return ProbeFail("cannot read " + args[1]);
    const std::size_t frameBytes = static_cast<std::size_t>(bits / 8);
    // With frames of 160 bytes, a file of 400 is refused because 80 are left over. An empty file
    // passes and gives an empty output with zero frames.
    if (frames.size() % frameBytes != 0) return ProbeFail("the file is not a whole number of frames");

    std::ofstream out(args[2], std::ios::binary);
    if (!out) return ProbeFail("cannot write " + args[2]);
    const std::size_t count = frames.size() / frameBytes;
    std::size_t bad = 0;
    std::int16_t samples[g719::kFrameLength];
    std::uint8_t pcm[2 * g719::kFrameLength];
    for (std::size_t f = 0; f < count; ++f) {
        // Only '1' marks a bad frame, but every character takes up a position, line breaks
        // included.
        const bool good = !(f < mask.size() && mask[f] == '1');
        if (!good) ++bad;
        // A bad frame still goes through the decoder and its samples are still written, so the
        // output keeps its full length and later frames stay at their proper time.
        g719::DecodeChannelFrame(frames.data() + f * frameBytes, state, samples, good);
        for (int i = 0; i < g719::kFrameLength; ++i) {
            // Going through unsigned gives the same bytes on any host: -2 becomes 0xFFFE and is
            // stored as FE, then FF.
            const auto u = static_cast<std::uint16_t>(samples[i]);
            pcm[2 * i] = static_cast<std::uint8_t>(u);
            pcm[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
        }
        out.write(reinterpret_cast<const char*>(pcm), sizeof pcm);
    }
    // Closing flushes what is still buffered, and a failed write leaves the stream in error, so
    // the one test after it covers the whole loop.
    out.close();
    if (!out) return ProbeFail("cannot write " + args[2]);

    Json::Value report(Json::objectValue);
    report["kbps"] = static_cast<Json::UInt>(q);
    report["frame_bytes"] = static_cast<Json::UInt>(frameBytes);
    report["frames"] = static_cast<Json::UInt64>(count);
    report["bad_frames"] = static_cast<Json::UInt64>(bad);
    report["samples"] = static_cast<Json::UInt64>(count * g719::kFrameLength);
    std::cout << Json::FastWriter().write(report);
    return 0;
}

const ProbeCommandRegistration kRegistration("pure-frames", kUsage, RunPureFrames);

}  // namespace
