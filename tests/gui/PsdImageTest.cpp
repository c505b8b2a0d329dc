#include <gtest/gtest.h>

#include "gui/image/PsdImage.h"
#include "tests/gui/ImageBytes.h"

namespace {

bool LoadPsd(const Bytes& bytes, Surface& s, std::u16string name = u"test.psd") {
    return MemoryImage(std::move(name), bytes).Load(s);
}

TEST(PsdImage, RawThreeChannelsArePlanarAndOpaque) {
    // 2 x 1: red plane, green plane, blue plane.
    const Bytes data = {10, 20, 30, 40, 50, 60};
    Surface s;
    ASSERT_TRUE(LoadPsd(Psd(3, 2, 1, 0, data), s));
    EXPECT_FALSE(s.HasAlpha());
    EXPECT_EQ(s.Row(0)[0], 0xFF0A1E32u);
    EXPECT_EQ(s.Row(0)[1], 0xFF14283Cu);
}

TEST(PsdImage, AlphaChannelCases) {
    struct Case {
        std::uint8_t colour, alpha;
        bool hasAlpha;
    };
    const Case cases[] = {
        {200, 255, false},  // opaque everywhere: loads without alpha
        {200, 0, true},     // fully transparent keeps its colours
        // Partly transparent: ((c + a) * 255 - 65025) / a takes the white background back off.
        {255, 128, true},   // 255
        {191, 128, true},   // 127 (truncated)
        {100, 128, true},   // below 0, clamped
        {250, 1, true},     // far above 255, clamped
    };
    for (const Case& c : cases) {
        const Bytes data = {c.colour, c.colour, c.colour, c.alpha};
        Surface s;
        ASSERT_TRUE(LoadPsd(Psd(4, 1, 1, 0, data), s));
        const std::int32_t a = c.alpha;
        std::int32_t expect = a == 0 || a == 255 ? c.colour : ((c.colour + a) * 255 - 65025) / a;
        expect = expect < 0 ? 0 : (expect > 255 ? 255 : expect);
        EXPECT_EQ(s.Row(0)[0], static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(expect) * 0x010101u)
            << int(c.colour) << "/" << a;
        EXPECT_EQ(s.HasAlpha(), c.hasAlpha);
    }
}

TEST(PsdImage, PackBitsRowsWithRunsCutAtTheRowEnd) {
    // 4 x 1, three channels: byte counts (ignored), then one PackBits row per channel.
    Bytes data = {0, 0, 0, 0, 0, 0};
    Append(data, {0xFD, 7});                   // red: 7 repeated 4 times
    Append(data, {0x01, 1, 2, 0xFE, 9});       // green: literal 1 2, then 9 x 3 cut to 2
    Append(data, {0x05, 1, 2, 3, 4, 5, 6});    // blue: a literal of 6 cut to 4
    Surface s;
    ASSERT_TRUE(LoadPsd(Psd(3, 4, 1, 1, data), s));
    EXPECT_EQ(s.Row(0)[0], 0xFF070101u);
    EXPECT_EQ(s.Row(0)[1], 0xFF070202u);
    EXPECT_EQ(s.Row(0)[2], 0xFF070903u);
    EXPECT_EQ(s.Row(0)[3], 0xFF070904u);
}

TEST(PsdImage, PackBitsErrorsKeepWhatWasDecoded) {
    Bytes marker = {0, 0, 0, 0, 0, 0};
    Append(marker, {0x01, 5, 6, 0x80});        // red row: 2 bytes, then the error byte 128
    Bytes cut = {0, 0, 0, 0, 0, 0};
    Append(cut, {0x03, 5, 6});                 // the data runs out inside the first row
    for (const Bytes* data : {&marker, &cut}) {
        Surface s;
        ASSERT_TRUE(LoadPsd(Psd(3, 4, 1, 1, *data), s));
        EXPECT_EQ(s.Row(0)[0], 0xFF050000u);
        EXPECT_EQ(s.Row(0)[1], 0xFF060000u);
        EXPECT_EQ(s.Row(0)[3], 0xFF000000u);
    }
}

TEST(PsdImage, UnsupportedAndDamagedFilesAreRefused) {
    const Bytes raw(6, 1);
    Bytes hugeSection = Psd(3, 2, 1, 0, raw);
    hugeSection[26] = 0x7F;  // the colour-mode section claims ~2 GB
    const Bytes cases[] = {
        Psd(3, 2, 1, 2, raw),             // ZIP
        Psd(3, 2, 1, 3, raw),             // ZIP with prediction
        Psd(3, 2, 1, 0, raw, 2),          // the large-document version
        Psd(3, 2, 1, 0, raw, 1, 16),      // 16 bits
        Psd(3, 2, 1, 0, raw, 1, 8, 4),    // CMYK
        Psd(2, 2, 1, 0, raw),             // two channels
        Psd(3, 2, 1, 0, Bytes(5, 1)),     // raw data one byte short
        Psd(3, 2049, 2048, 0, raw),       // above the loader's limit
        Psd(3, 0, 1, 0, raw),             // no pixels
        Psd(3, 4, 4, 1, Bytes(10, 0)),    // not even the row counts
        hugeSection,
        Bytes{'8', 'B', 'P', 'S', 0, 1},  // short header
    };
    for (const Bytes& bytes : cases) {
        Surface s;
        EXPECT_FALSE(LoadPsd(bytes, s));
        EXPECT_TRUE(s.IsEmpty());
    }
}

TEST(PsdImage, TheExtensionPicksTheDecoder) {
    const Bytes file = Psd(3, 1, 1, 0, {1, 2, 3});
    Surface s;
    EXPECT_TRUE(LoadPsd(file, s, u"picture.Psd"));
    // Without the dot the name is no PSD: the system's decoder does not read PSD files.
    EXPECT_FALSE(LoadPsd(file, s, u"picturepsd"));
    EXPECT_FALSE(LoadPsd(file, s, u"psd"));
}

}  // namespace
