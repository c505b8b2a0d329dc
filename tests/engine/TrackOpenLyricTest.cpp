/*
 * Plays a list with a broken file between two good ones and checks which entries have their lyrics
 * looked up and which are asked for. The fixture installs two recording functions through
 * SetTrackOpenLink, and each appends a file name to its own global list during playback. The test
 * compares both lists, order included, after PlayToEnd; teardown then installs empty functions and
 * clears the lists.
 */
#include <mutex>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "engine/player/TrackOpenLink.h"
#include "library/tracks/LocalTrack.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

// What the player thread asks of the lyric module at each open: every entry's lyrics are looked
// up, but only an entry that opened is asked for from the lyric server.
std::mutex gMutex;
std::vector<std::string> gLookedUp, gAskedFor;

std::string NameOf(const LocalTrack& track) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string path = WideToUtf8(track.fileName);
    return path.substr(path.rfind('/') + 1);
}

void RecordLookup(const LocalTrack* track) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (track) gLookedUp.push_back(NameOf(*track));
}

void RecordAsk(const LocalTrack& track) {
    std::lock_guard<std::mutex> lock(gMutex);
    gAskedFor.push_back(NameOf(track));
}

class TrackOpenLyric : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        TrackOpenLink link;
        link.loadLocalLyric = RecordLookup;
        link.queueLocalLyric = RecordAsk;
        SetTrackOpenLink(link);
    }
    void TearDown() override {
        PlaybackTest::TearDown();
        // The recorders are replaced before the lists are cleared, so a later test starts with
        // empty lists.
        TrackOpenLink none;
        none.loadLocalLyric = [](const LocalTrack*) {};
        none.queueLocalLyric = [](const LocalTrack&) {};
        SetTrackOpenLink(none);
        std::lock_guard<std::mutex> lock(gMutex);
        gLookedUp.clear();
        gAskedFor.clear();
    }
};

TEST_F(TrackOpenLyric, OnlyAnEntryThatOpensIsAskedForItsLyrics) {
    AddEntry(WriteDc("good1.wav", 1000, 4800));
    AddEntry(dir_.Write("broken.wav", "RIFF\x10\x00\x00\x00WAVEjunk that is no audio"));
    AddEntry(WriteDc("good2.wav", 2000, 4800));
    PlayToEnd(0);
    std::lock_guard<std::mutex> lock(gMutex);
    EXPECT_EQ(gLookedUp, (std::vector<std::string>{"good1.wav", "broken.wav", "good2.wav"}));
    EXPECT_EQ(gAskedFor, (std::vector<std::string>{"good1.wav", "good2.wav"}));
}

}  // namespace
