/*
 * Turns generated PCM into test files and decodes files for comparison. Samples travel as byte
 * strings, low byte first, so the generator's output can go to the FLAC writer or be shifted into
 * the top of its container to match decoder output. Opening a file tries the player's own decoder
 * first and falls back to the system source. External encoders and ffmpeg run through the shell,
 * and a failed ffmpeg run gives an empty string.
 */
#include "tests/engine/CodecFiles.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <FLAC/stream_encoder.h>

#include "core/io/FileSource.h"
#include "engine/decoders/DecoderFactory.h"
#include "engine/decoders/SystemSource.h"
#include "core/text/TextConvert.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

bool RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string MakeTestPcm(std::uint32_t frames, int channels, int bits, int containerBytes, std::uint32_t seed) {
    std::string out;
    out.reserve(static_cast<std::size_t>(frames) * channels * containerBytes);
    const double peak = std::ldexp(1.0, bits - 1) - 1;
    std::uint32_t noise = seed;
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            // A rising tone: no two stretches of it look alike, so lags are found without doubt.
            const double t = i / 44100.0;
            // The frequency is the slope of the phase, 220 * (c + 1) + 80 * t Hz, so channel 0
            // climbs from 220 to 380 Hz in two seconds.
            const double tone = std::sin(2 * M_PI * (220.0 * (c + 1) * t + 40.0 * t * t)) * 0.6;
            // The top 24 bits of the generator give a value within 0.025 of zero. With the tone's
            // 0.6 the sum stays below 0.625 of the peak, so no sample overflows its depth.
            const double hiss = (static_cast<double>(noise >> 8) / (1u << 24) - 0.5) * 0.05;
            const auto v = static_cast<std::int32_t>(std::lround((tone + hiss) * peak));
            const auto u = static_cast<std::uint32_t>(v);
            for (int b = 0; b < containerBytes; ++b) out.push_back(static_cast<char>(u >> (8 * b)));
        }
    }
    return out;
}

std::string LeftJustify(const std::string& pcm, int bits, int containerBytes) {
    std::string out = pcm;
    const int shift = containerBytes * 8 - bits;
    for (std::size_t i = 0; i + containerBytes <= out.size(); i += containerBytes) {
        std::uint32_t v = 0;
        for (int b = 0; b < containerBytes; ++b) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(out[i + b])) << (8 * b);
        v <<= shift;
        // Moves signed 8-bit values to unsigned: -1 is stored as 255, 255 + 128 = 383, and the low
        // byte kept below is 127.
        if (containerBytes == 1) v += 128;
        for (int b = 0; b < containerBytes; ++b) out[i + b] = static_cast<char>(v >> (8 * b));
    }
    return out;
}

OpenedFile OpenForPlay(const std::string& path) {
    OpenedFile f;
    f.source = std::make_unique<FileSource>();
    if (!f.source->OpenAnsiPath(path)) return f;
    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    if (CreateDecoder(f.source.get(), slot, CodecTypeFromExtension(Utf8ToWide(path)))) {
        f.decoder = std::move(slot.decoder);
        f.type = slot.codecType;
        return f;
    }
    // The slot pointed at info, so the type is read from there when no own decoder was built.
    f.type = info.codecType;
    f.decoder = CreateSystemSource(*f.source, info);
    f.system = f.decoder != nullptr;
    return f;
}

std::string FfmpegDecode(const std::string& path, const std::string& folder, const std::string& format) {
    // The folder must end with a separator. Each call overwrites the same output file.
    const std::string out = folder + "ffmpeg-out.raw";
    if (!RunTool("ffmpeg -v error -y -i '" + path + "' -f " + format + " '" + out + "'")) return {};
    return ReadWholeFile(out);
}

std::string ThirdParty(const std::string& relative) {
    return FixturePath("third-party/" + relative);
}

bool WriteFlacWithLibrary(const std::string& path, const std::string& pcm, int bits, int containerBytes, int channels,
                          std::uint32_t rate) {
    struct EncoderDelete {
        void operator()(FLAC__StreamEncoder* e) const { FLAC__stream_encoder_delete(e); }
    };
    std::unique_ptr<FLAC__StreamEncoder, EncoderDelete> e(FLAC__stream_encoder_new());
    if (!e) return false;
    const std::size_t values = pcm.size() / containerBytes;
    FLAC__stream_encoder_set_channels(e.get(), channels);
    FLAC__stream_encoder_set_bits_per_sample(e.get(), bits);
    FLAC__stream_encoder_set_sample_rate(e.get(), rate);
    FLAC__stream_encoder_set_total_samples_estimate(e.get(), values / channels);
    // The settings above must come first, since libFLAC refuses them once the encoder is
    // initialised.
    if (FLAC__stream_encoder_init_file(e.get(), path.c_str(), nullptr, nullptr) != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        return false;
    }
    std::vector<FLAC__int32> samples(values);
    for (std::size_t i = 0; i < values; ++i) {
        std::uint32_t v = 0;
        for (int b = 0; b < containerBytes; ++b) {
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(pcm[i * containerBytes + b])) << (8 * b);
        }
        // For two bytes this is 16: 0xFFFE moves up to 0xFFFE0000 and comes back down as -2.
        const int unused = 32 - containerBytes * 8;
        samples[i] = static_cast<FLAC__int32>(v << unused) >> unused;  // sign-extend
    }
    const bool ok = FLAC__stream_encoder_process_interleaved(e.get(), samples.data(),
                                                             static_cast<unsigned>(values / channels));
    // Finish stands first so that it runs even after a failed encode; it writes out the last
    // frames and closes the file.
    return FLAC__stream_encoder_finish(e.get()) && ok;
}
