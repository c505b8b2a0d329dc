#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/player/SteppedPlayback.h"
#include "library/lists/LocalList.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

// The real player thread over a local list of files written for the test, heard through the
// stepped virtual output (engine/player/SteppedPlayback.h): every sample that reaches the play
// cursor is captured, in the same way on every run.
class PlaybackTest : public ::testing::Test {
protected:
    static constexpr std::size_t kBlockSamples = 3840;  // one 40 ms output block, both channels
    // For SteppedPlayback::SetCursorMoves: the play cursor as a busy machine moves it past the
    // output thread's passes, now less than a block, now several blocks while a pass came late.
    static const std::vector<std::uint32_t> kUnevenMoves;

    void SetUp() override;
    void TearDown() override;

    // Writes a WAV file into the test's folder and gives its path.
    std::string WriteWav(const std::string& name, const WavOptions& options, const std::string& samples);
    // A 48 kHz 16-bit stereo file of `frames` frames at one level on both channels.
    std::string WriteDc(const std::string& name, std::int16_t level, std::uint32_t frames);
    // 48 kHz 16-bit stereo samples of a steady sine on both channels, starting at phase 0.
    static std::string ToneSamples(double hz, double amplitude, std::uint32_t frames);
    // An entry of the playing list (a CUE range when begin/end are given).
    void AddEntry(const std::string& path, std::int32_t beginMs = -1, std::int32_t endMs = -1);

    // Starts the playing list at the index and steps until it has played to its end. The capture.
    std::vector<std::int16_t> PlayToEnd(int index);

    // Steps until the capture holds `count` tracks (SplitTracks), or the list ended.
    bool RunUntilTracks(std::size_t count);

    // What the output's fade-in makes of 16-bit samples (interleaved stereo, at full volume) that
    // start where it starts: each float of the mixer times a gain that rises from 0 by 1/48000 a
    // float to 1 (added up in single precision, as the output does), then the 16-bit conversion.
    static std::vector<std::int16_t> FadedIn(const std::vector<std::int16_t>& samples);

    // The non-silent runs of the capture: each run's samples (silence inside a track is kept when
    // shorter than `gap` samples).
    static std::vector<std::vector<std::int16_t>> SplitTracks(const std::vector<std::int16_t>& capture,
                                                              std::size_t gap = 2 * kBlockSamples);

    TempDir dir_;
    std::shared_ptr<LocalList> list_;
    std::unique_ptr<SteppedPlayback> playback_;
};

// Playback through the equaliser: its links installed before the playback starts, and the
// equaliser off again after each test (its settings are process-wide).
class EqualizedPlaybackTest : public PlaybackTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
