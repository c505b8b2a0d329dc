#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "gui/toolkit/Theme.h"
#include "online/images/BitmapCache.h"
#include "online/images/ImageFetch.h"
#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "tests/support/TempDir.h"

// The bitmap cache over picture files already in the cache folder (the services do not run, so a
// missing picture is not fetched); the clock is the test's.
namespace {

// The scaling passes may round a channel down by a step or two.
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -2 || d > 2) return false;
    }
    return true;
}

class BitmapCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(dir_.path() + "data/");
        std::filesystem::create_directories(dir_.path() + "data");
        ASSERT_TRUE(SetupDataFolders(places));
        SetServicesRunning(false);
        platform::SetClockForTesting([this] { return now_.load(); });
    }
    void TearDown() override {
        platform::SetClockForTesting({});
        Theme::SetBodyColor(Theme::kDefaultBody);
        BitmapCache::SetDefaultPicture(nullptr);
        ClearDataFolders();
    }
    // A picture file of one colour in the cache, w x h.
    void Cache(const std::string& id, std::uint32_t rgb, std::int32_t w = 60, std::int32_t h = 30) {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xFF000000u | rgb);
        ASSERT_TRUE(platform::WritePngFile(dir_.path() + "data/KELVARO/CACHE/IMAGE/" + id + ".image",
                                           pixels.data(), w, h));
    }

    TempDir dir_;
    std::atomic<std::uint64_t> now_{1000};
};

TEST_F(BitmapCacheTest, PicturesAreFittedAndANewOneTakesAnExpiredSlotElseTheOneUsedLongestAgo) {
    BitmapCache cache;
    cache.Reset(5, 100);
    for (int i = 1; i <= 6; ++i) Cache("al" + std::to_string(i), 0x100000u * i);
    for (int i = 1; i <= 5; ++i) {
        now_ = 1000 + i;
        const Surface* picture = cache.Get(u"al" + Utf8ToWide(std::to_string(i)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Width(), 100);
        EXPECT_EQ(picture->Height(), 50);
        EXPECT_TRUE(Near(picture->GetPixel(10, 10), 0x100000u * i)) << i;
    }
    // A use renews the first; the sixth then takes the second's slot, the oldest.
    now_ = 2000;
    cache.Get(u"al1");
    EXPECT_TRUE(Near(cache.Get(u"al6")->GetPixel(0, 0), 0x600000u));
    EXPECT_EQ(cache.FindSlot(u"al6"), 1);
    EXPECT_EQ(cache.FindSlot(u"al2"), -1);

    // Past the third's lifetime (and the fourth's and fifth's), the first expired slot is taken,
    // though the fourth's is older than nothing else.
    now_ = 1003 + BitmapCache::kLifetimeMs + 1;
    EXPECT_EQ(cache.PickVictim(), 2);
    cache.Get(u"al2");
    EXPECT_EQ(cache.FindSlot(u"al2"), 2);
    EXPECT_EQ(cache.FindSlot(u"al3"), -1);
    EXPECT_EQ(cache.FindSlot(u"al1"), 0);
}

TEST_F(BitmapCacheTest, MissingEmptyAndDamagedPicturesShowThePlaceholderAndLeaveTheirSlotFree) {
    BitmapCache cache;
    cache.Reset(2, 64);
    EXPECT_EQ(cache.Get(u""), nullptr);
    const Surface* placeholder = &cache.Placeholder();
    EXPECT_EQ(placeholder->Width(), 64);
    EXPECT_EQ(cache.Get(u"al9"), placeholder);
    std::filesystem::path damaged = dir_.path() + "data/KELVARO/CACHE/IMAGE/al8.image";
    dir_.Write(damaged.lexically_relative(dir_.path()).string(), std::string("\x89PNG\r\n\x1a\n broken", 16));
    EXPECT_EQ(cache.Get(u"al8"), placeholder);
    EXPECT_EQ(cache.FindSlot(u"al8"), -1);
    EXPECT_EQ(cache.PickVictim(), 0);  // still free
    // No slots at all: the placeholder too.
    Cache("al7", 0x00FF00);
    cache.Reset(0, 64);
    EXPECT_EQ(cache.Get(u"al7"), &cache.Placeholder());
    EXPECT_EQ(cache.PickVictim(), -1);
}

TEST_F(BitmapCacheTest, ThePlaceholderIsDrawnAgainWhenThePanelColourChanged) {
    Surface art;
    ASSERT_TRUE(art.Create(128, 128, true));
    art.Fill(0xFFFFFFFFu);
    BitmapCache::SetDefaultPicture(&art);
    BitmapCache cache;
    cache.Reset(1, 100);

    Theme::SetBodyColor(0xFF204060u);
    const std::uint32_t firstPanel = Theme::PanelColor();
    const Surface& first = cache.Placeholder();
    EXPECT_TRUE(Near(first.GetPixel(2, 2), firstPanel));
    // The art, tinted at a quarter, lies inside: lighter than the panel there.
    const std::uint32_t inside = first.GetPixel(50, 50);
    EXPECT_GT(inside & 0xFF, firstPanel & 0xFF);
    EXPECT_EQ(&cache.Placeholder(), &first);
    EXPECT_EQ(cache.Placeholder().GetPixel(50, 50), inside);

    Theme::SetBodyColor(0xFF806020u);
    const Surface& second = cache.Placeholder();
    EXPECT_TRUE(Near(second.GetPixel(2, 2), Theme::PanelColor()));
    EXPECT_FALSE(Near(Theme::PanelColor(), firstPanel));
}

}  // namespace
