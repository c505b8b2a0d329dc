/*
 * Runs one background start and stop of the services on a temporary data folder and follows a
 * lyric between them. Two lyric files are planted after the start, one in the cache and one in the
 * user's folder; opening a track fills the shared gNowPlayingLyrics, and the stop is judged by
 * which file is left. The process-wide environment, key source and settings are replaced first and
 * put back last.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/startup/Services.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "engine/player/TrackOpenLink.h"
#include "library/tracks/OnlineTrack.h"
#include "online/lyrics/LyricWorkers.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/SecretProtection.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The service start links the track opens to the lyric modules; the stop empties the lyric cache
// and nothing else of the lyric and picture folders.
TEST(ServicesLyrics, TheStartLinksTrackOpensToTheLyricsAndTheStopPurgesOnlyTheLyricCache) {
    TempDir temp;
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned; later, old
    // only tells set from unset.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (temp.path() + "xdg").c_str(), 1);
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, temp.path() + "SECRET.KEY");
    gSettings = Settings();

    StartServices(true);
    const std::string root = temp.path() + "xdg/KELVARO/";
    // An ofstream makes no folders, so both writes need the start to have run first.
    std::ofstream(root + "CACHE/LYRIC/tr1.lrc") << "[00:01.00]缓存的歌词\n";
    std::ofstream(root + "LYRIC/a - b.LRC") << "[00:01.00]x\n";
    OnlineTrack track;
    track.track.id = u"tr1";
    TrackOpenLoadOnlineLyric(&track);
    {
        ByteLockGuard guard(gNowPlayingLyrics.lock);
        ASSERT_EQ(gNowPlayingLyrics.texts.size(), 1u);
        EXPECT_EQ(gNowPlayingLyrics.texts[0], u"缓存的歌词");
    }
    TrackOpenLoadLocalLyric(nullptr);
    EXPECT_TRUE(gNowPlayingLyrics.lines.empty());
    StopServices(true);

    EXPECT_FALSE(fs::exists(root + "CACHE/LYRIC/tr1.lrc"));
    EXPECT_TRUE(fs::exists(root + "LYRIC/a - b.LRC"));
    EXPECT_EQ(gLyricResults.Size(), 0);

    gSettings = Settings();
    ClearDataFolders();
    platform::ConfigureSecretProtection(platform::SecretKeySource::Automatic);
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
