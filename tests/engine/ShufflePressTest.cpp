#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/output/PlaybackPosition.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/Player.h"
#include "engine/player/PlayerCommands.h"
#include "engine/player/TrackOpenLink.h"
#include "library/tracks/LocalTrack.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

// Every entry the player thread opens, in order (by its file name "s<index>.wav"), and a press of
// next posted from inside an open when asked for.
std::mutex gOpensMutex;
std::vector<int> gOpens;
std::atomic<bool> gPressWhileOpening{false};

void RecordOpen(const LocalTrack* track) {
    if (!track) return;
    const std::string name = WideToUtf8(track->fileName);
    const std::size_t slash = name.rfind("/s");
    if (slash == std::string::npos) return;
    {
        std::lock_guard<std::mutex> lock(gOpensMutex);
        gOpens.push_back(std::stoi(name.substr(slash + 2)));
    }
    if (gPressWhileOpening.exchange(false)) RequestNext();
}

std::vector<int> Opens() {
    std::lock_guard<std::mutex> lock(gOpensMutex);
    return gOpens;
}

// When next is pressed, counted from the start of the playing track.
enum class Phase { WhileOpening, Playing, InTheLastBlock, AfterTheEnd, Count };

class ShufflePresses : public PlaybackTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(gOpensMutex);
            gOpens.clear();
        }
        TrackOpenLink link;
        link.loadLocalLyric = RecordOpen;
        SetTrackOpenLink(link);
    }
    void TearDown() override {
        gPressWhileOpening = false;
        PlaybackTest::TearDown();
        SetTrackOpenLink(TrackOpenLink{[](const LocalTrack*) {}});
        SetPlayOrder(0);
    }

    // One press of next at the phase; true when the player took it.
    bool PressAt(Phase phase) {
        Player& player = gPlayer;
        const std::size_t opened = Opens().size();
        switch (phase) {
            case Phase::WhileOpening:
                gPressWhileOpening = true;
                RequestNext();  // the press opens a track, and another press comes while it does
                return playback_->RunUntil([&] { return !gPressWhileOpening.load() && Opens().size() >= opened + 2 &&
                                                        IsPlayerSettled(); });
            case Phase::Playing:
                if (!playback_->RunBlocks(6)) return false;
                break;
            case Phase::InTheLastBlock:
                if (!playback_->RunUntil([&] {
                        return player.IsOpen() && player.GetDuration() > 0 &&
                               GetPlaybackTimeMs() >= player.GetDuration() - 40;
                    })) {
                    return false;
                }
                break;
            case Phase::AfterTheEnd:
                if (!playback_->RunUntil([&] { return player.HasPlayedOut(); })) return false;
                break;
            case Phase::Count:
                return false;
        }
        RequestNext();
        return playback_->RunUntil([&] { return Opens().size() > opened && IsPlayerSettled(); });
    }
};

// In shuffle, whenever next is pressed (while a track opens, as it plays, in its last block, once
// it has played out) and whenever a track ends by itself, the entry that opens is none of the
// last half list's worth of entries played: the playing one never comes back at once.
TEST_P(ShufflePresses, ThePlayingEntryNeverComesBack) {
    const int n = GetParam();
    // A second each: the presses meet tracks that end by themselves too.
    for (int i = 0; i < n; ++i) AddEntry(WriteDc("s" + std::to_string(i) + ".wav", static_cast<std::int16_t>(100 + i), 48000));
    SetShuffleSeedForTesting(7 + static_cast<std::uint32_t>(n));
    SetPlayOrder(1);
    PlayLocalListAt(n / 3);
    ASSERT_TRUE(playback_->RunUntil([] { return !Opens().empty() && IsPlayerSettled(); }));
    const int presses = std::max(12, 2 * n);
    for (int press = 0; press < presses; ++press) {
        const auto phase = static_cast<Phase>(press % static_cast<int>(Phase::Count));
        ASSERT_TRUE(PressAt(phase)) << "press " << press;
    }
    SetShuffleSeedForTesting(1);
    const std::vector<int> opens = Opens();
    ASSERT_GE(opens.size(), static_cast<std::size_t>(presses));
    const std::size_t kept = static_cast<std::size_t>(n) * 50 / 100;
    for (std::size_t i = 1; i < opens.size(); ++i) {
        for (std::size_t back = 1; back <= std::min(kept, i); ++back) {
            ASSERT_NE(opens[i], opens[i - back]) << "open " << i << " of " << n << " entries plays the entry of open "
                                                 << i - back << " again";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListSizes, ShufflePresses, ::testing::Values(2, 3, 5, 12, 50),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Entries"; });

}  // namespace
