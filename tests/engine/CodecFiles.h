#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/decoders/CodecType.h"
#include "engine/decoders/Decoder.h"

#include "core/io/FileSource.h"

// Files made by the Debian encoders for the decoder tests, and the decoders the player would
// build for them.

// Runs a shell command line; true when it exits 0. Its output goes to /dev/null.
bool RunTool(const std::string& command);

// Reproducible interleaved little-endian PCM: a tone per channel with a little noise, `bits`
// significant bits per sample stored in `containerBytes` bytes, right-justified (signed).
std::string MakeTestPcm(std::uint32_t frames, int channels, int bits, int containerBytes, std::uint32_t seed = 7);

// The same samples shifted up to fill their container (how the decoders deliver a 12- or 20-bit
// stream), 8-bit ones as unsigned bytes.
std::string LeftJustify(const std::string& pcm, int bits, int containerBytes);

// The decoder the player builds for a file: the own decoder (by extension and first bytes) or
// else the system source.
struct OpenedFile {
    std::unique_ptr<FileSource> source;
    std::unique_ptr<Decoder> decoder;
    CodecType type = CodecType::None;
    bool system = false;
};
OpenedFile OpenForPlay(const std::string& path);

// FFmpeg's command-line decode of the file as 16-bit little-endian PCM (or the format `format`,
// one of ffmpeg's raw formats such as "s24le"); empty when ffmpeg fails.
std::string FfmpegDecode(const std::string& path, const std::string& folder, const std::string& format = "s16le");

// The fixtures of other programs, by their path under shared/fixtures/third-party.
std::string ThirdParty(const std::string& relative);

// A native FLAC file of any depth from 4 to 24 bits (the flac tool takes only 8, 16 and 24),
// written with libFLAC's encoder from right-justified PCM. False when the library fails.
bool WriteFlacWithLibrary(const std::string& path, const std::string& pcm, int bits, int containerBytes, int channels,
                          std::uint32_t rate);
