/*
 * Checks the text that announces the current track to messenger windows, first as a pure string
 * and then as the block that arrives. Fake messenger windows record each WM_COPYDATA they get,
 * while the tests set the global now-playing track and gSettings and then call
 * UpdateMsnNowPlaying. Both globals outlive a test, so the fixture puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/hub/CopyDataIds.h"
#include "app/msn/MsnNowPlaying.h"
#include "app/msn/MsnNowPlayingText.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "library/tracks/OnlineTrack.h"
#include "platform/Endpoints.h"
#include "platform/Messages.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// What a messenger window received: the block's code and bytes.
struct Received {
    std::uint32_t code = 0;
    std::vector<std::uint8_t> bytes;
};

// A messenger's window, published under the messenger's class, keeping every block it receives.
struct FakeMessenger {
    explicit FakeMessenger(const std::string& title) {
        // The handler captures this, so the object must stay at one address while its window
        // exists; a copy would also destroy the same handle twice.
        handle = platform::CreateMessageWindow([this](platform::WindowHandle, std::uint32_t message,
                                                      std::uintptr_t, std::intptr_t lParam) -> std::intptr_t {
            if (message != platform::WM_COPYDATA) return 0;
            const auto* record = reinterpret_cast<const platform::CopyDataRecord*>(lParam);
            const auto* data = static_cast<const std::uint8_t*>(record->data);
            // The bytes are copied out here, so a later check doesn't depend on the sender's
            // buffer; size counts bytes, not UTF-16 units.
            received.push_back({record->code, std::vector<std::uint8_t>(data, data + record->size)});
            return 1;
        });
        published = platform::PublishWindow(handle, "MsnMsgrUIManager", title);
    }
    ~FakeMessenger() { platform::DestroyMessageWindow(handle); }
    platform::WindowHandle handle = platform::kNoWindow;
    bool published = false;
    std::vector<Received> received;
};

// The block the messenger reads: UTF-16 little-endian with the terminating zero.
std::vector<std::uint8_t> Block(const std::u16string& text) {
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : text) {
        // Low byte first: 歌 (U+6B4C) becomes 4C 6B.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

void PlayOnline(const std::u16string& title, const std::vector<std::u16string>& artists) {
    OnlineTrack track;
    track.track.id = u"trX1";
    track.track.name = title;
    for (std::size_t i = 0; i < artists.size(); ++i) {
        IdName artist;
        // Ids run ar0, ar1 and so on; the single character is a digit only for the first ten
        // artists.
        artist.id = u"ar" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        artist.name = artists[i];
        track.artists.push_back(artist);
    }
    SetNowPlayingFromOnline(track);
}

// A raw string, so each \0 stays two characters. The digit after Music is 0 here and 1 in a
// playing line, and no player name leads.
constexpr char16_t kClearing[] = uR"(\0Music\00\0{0}\0\0\0\0\0)";

TEST(MsnNowPlayingTextTest, TheFieldsAreSeparatedByABackslashAndAZero) {
    // The separators are the two characters, not a zero unit.
    EXPECT_EQ(MsnPublishingText(u"Song", u"A / B", false),
              uR"(KELVARO\0Music\01\0{0}\0Song\0A / B\0\0WMContentID\0)");
    EXPECT_EQ(MsnPublishingText(u"Song", u"", true),
              uR"(KELVARO\0Music\01\0{0}\0Song\0 - KELVARO\0\0WMContentID\0)");
    EXPECT_EQ(MsnPublishingText(u"歌", u"甲", true),
              uR"(KELVARO\0Music\01\0{0}\0歌\0甲 - KELVARO\0\0WMContentID\0)");
    EXPECT_EQ(MsnClearingText(), kClearing);
    EXPECT_EQ(MsnClearingText().find(u'\0'), std::u16string::npos);
}

class MsnNowPlayingTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("XDG_RUNTIME_DIR", dir_.path());
        // Saved before the two switches are overwritten, since TearDown restores them from this
        // copy.
        saved_ = gSettings;
        gSettings.msnShare = true;
        gSettings.msnKelvaro = false;
    }
    void TearDown() override {
        ClearNowPlaying();
        gSettings.msnShare = saved_.msnShare;
        gSettings.msnKelvaro = saved_.msnKelvaro;
    }
    // Declared before env_, so the directory outlives it: members are destroyed in reverse order.
    TempDir dir_;
    ScopedEnv env_;
    Settings saved_;
};

TEST_F(MsnNowPlayingTest, EveryMessengerWindowReceivesTheLineAsUtf16WithItsZero) {
    FakeMessenger first("one"), second("two");
    ASSERT_TRUE(first.published);
    ASSERT_TRUE(second.published);
    PlayOnline(u"Song", {u"A", u"B"});
    UpdateMsnNowPlaying(false);
    const std::u16string text = uR"(KELVARO\0Music\01\0{0}\0Song\0A / B\0\0WMContentID\0)";
    // Pointers avoid copying the windows into the list.
    for (const FakeMessenger* m : {&first, &second}) {
        ASSERT_EQ(m->received.size(), 1u);
        EXPECT_EQ(m->received[0].code, COPYDATA_MSN_NOW_PLAYING);
        // The text is 52 units, each separator counting as two; with the terminating zero that
        // makes 53 units, or 106 bytes.
        EXPECT_EQ(m->received[0].bytes.size(), (text.size() + 1) * 2);
        EXPECT_EQ(m->received[0].bytes, Block(text));
    }
}

TEST_F(MsnNowPlayingTest, TheLineIsClearedWhenAskedWhenSharingIsOffAndWhenNothingPlays) {
    FakeMessenger messenger("");
    ASSERT_TRUE(messenger.published);
    PlayOnline(u"Song", {});
    gSettings.msnKelvaro = true;
    UpdateMsnNowPlaying(false);
    // The track and sharing are still in place, so the argument alone causes this clearing.
    UpdateMsnNowPlaying(true);   // the end of the process
    gSettings.msnShare = false;  // switched off while a track plays
    UpdateMsnNowPlaying(false);
    // Sharing goes back on first, so that only the missing title can explain the last clearing.
    gSettings.msnShare = true;
    ClearNowPlaying();  // stopped: no title
    UpdateMsnNowPlaying(false);
    // Four updates give four blocks: a clearing is sent again even when the previous block was one
    // too.
    ASSERT_EQ(messenger.received.size(), 4u);
    EXPECT_EQ(messenger.received[0].bytes,
              Block(uR"(KELVARO\0Music\01\0{0}\0Song\0 - KELVARO\0\0WMContentID\0)"));
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(messenger.received[i].code, COPYDATA_MSN_NOW_PLAYING) << i;
        EXPECT_EQ(messenger.received[i].bytes, Block(kClearing)) << i;
    }
}

}  // namespace
