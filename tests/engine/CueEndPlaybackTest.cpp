#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

// The last CUE track of an image, which ends the list, after seeks close to its end.
struct CueEnd {
    const char* name;
    std::uint32_t rate;   // of the image; 44100 is resampled
    std::int32_t endMs;   // -1: to the end of the file
    bool unevenCursor;
};

void PrintTo(const CueEnd& c, std::ostream* out) { *out << c.name; }

class CueEnds : public PlaybackTest, public ::testing::WithParamInterface<CueEnd> {};

// From the seek on the listener hears one stretch of sound: the fade of what was queued into the
// rest of the track, and after the track's end nothing, for 4 s. The seeks land the track's end
// at different places in the output's blocks and the mixer's chunks.
TEST_P(CueEnds, NothingIsHeardAfterTheEndOfTheList) {
    const CueEnd& c = GetParam();
    WavOptions o;
    o.rate = c.rate;
    // Six seconds at one level; the track is its second half.
    std::string samples;
    for (std::uint32_t i = 0; i < c.rate * 6 * 2; ++i) samples += std::string("\x10\x27", 2);  // 10000
    const std::string path = WriteWav("image.wav", o, samples);
    AddEntry(path, 0, 3000);
    AddEntry(path, 3000, c.endMs);
    if (c.unevenCursor) playback_->SetCursorMoves(kUnevenMoves);
    for (const std::uint32_t seekMs : {2550u, 2630u, 2710u, 2790u, 2870u, 2950u}) {
        SCOPED_TRACE(seekMs);
        playback_->TakeCapture();
        playback_->ClearListEnded();
        PlayLocalListAt(1);
        ASSERT_TRUE(playback_->RunBlocks(30));
        ASSERT_TRUE(playback_->Settle());
        const std::size_t mark = playback_->Capture().size();
        RequestSeek(seekMs);
        ASSERT_TRUE(playback_->RunUntilListEnds());
        ASSERT_TRUE(playback_->RunBlocks(100));
        const std::vector<std::int16_t> capture = playback_->Capture();
        const std::vector<std::int16_t> heard(capture.begin() + static_cast<std::ptrdiff_t>(mark), capture.end());
        // Any silence of a millisecond or more ends the stretch.
        const auto runs = SplitTracks(heard, 96);
        ASSERT_EQ(runs.size(), 1u) << "a second stretch of " << (runs.size() > 1 ? runs[1].size() / 2 : 0)
                                   << " frames after the end";
        // The rest of the track was heard: from the seek to the end of the segment, at least.
        EXPECT_GE(runs[0].size() / 2, (3000u - seekMs) * 48u);
    }
}

INSTANTIATE_TEST_SUITE_P(Images, CueEnds,
                         ::testing::Values(CueEnd{"Resampled", 44100, -1, false},
                                           CueEnd{"ResampledEndGiven", 44100, 6000, false},
                                           CueEnd{"ResampledUneven", 44100, -1, true},
                                           CueEnd{"ResampledEndGivenUneven", 44100, 6000, true},
                                           CueEnd{"Native", 48000, -1, false},
                                           CueEnd{"NativeEndGivenUneven", 48000, 6000, true}),
                         [](const ::testing::TestParamInfo<CueEnd>& info) { return std::string(info.param.name); });

}  // namespace
