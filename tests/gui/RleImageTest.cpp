/*
 * Builds small RLE pictures byte by byte and checks the decoded pixels, or the refusal. In the
 * streams used here the top two bits of a control byte pick the kind of run and the low six hold
 * its count less one, while 0xFF ends the stream. Pixel bytes come lowest first, so 1, 2, 3, 4
 * becomes 0x04030201.
 */
#include <gtest/gtest.h>

#include "core/io/FileSource.h"
#include "gui/image/RleImage.h"
#include "tests/gui/ImageBytes.h"

namespace {

bool LoadRle(const Bytes& bytes, Surface& s) { return MemoryImage(u"test.rle", bytes).Load(s); }

TEST(RleImage, DecodesEveryRunKindAcrossRowEnds) {
    Bytes b = RleHeaderBytes(3, 2);
    Append(b, {0x01});                                        // 2 transparent
    Append(b, {0x41, 1, 2, 3, 4, 5, 6, 7, 8});                // 2 pixels with alpha, crossing the row end
    Append(b, {0x80, 9, 10, 11});                             // 1 opaque
    // The low bits of 0xC4 hold 4, so the run is 5 pixels long; one value follows for the whole
    // run.
    Append(b, {0xC4, 0x10, 0x20, 0x30, 0x40});                // 5 repeats: 1 fits, 4 past the last row dropped
    Append(b, {0xFF});
    Surface s;
    ASSERT_TRUE(LoadRle(b, s));
    ASSERT_EQ(s.Width(), 3);
    ASSERT_EQ(s.Height(), 2);
    EXPECT_TRUE(s.HasAlpha());
    EXPECT_EQ(s.Row(0)[0], 0u);
    EXPECT_EQ(s.Row(0)[1], 0u);
    EXPECT_EQ(s.Row(0)[2], 0x04030201u);
    EXPECT_EQ(s.Row(1)[0], 0x08070605u);
    EXPECT_EQ(s.Row(1)[1], 0xFF0B0A09u);
    EXPECT_EQ(s.Row(1)[2], 0x40302010u);
}

TEST(RleImage, PixelsTheStreamDoesNotReachStayZeroAndFlagsPickAlpha) {
    // Flags of 0 make the surface report no alpha, though the opaque pixel is still stored with
    // 0xFF on top.
    Bytes b = RleHeaderBytes(4, 4, 0);
    Append(b, {0x80, 1, 2, 3, 0xFF});
    Surface s;
    ASSERT_TRUE(LoadRle(b, s));
    EXPECT_FALSE(s.HasAlpha());
    EXPECT_EQ(s.Row(0)[0], 0xFF030201u);
    EXPECT_EQ(s.Row(3)[3], 0u);
}

TEST(RleImage, DamagedStreamsAreRefusedAndLeaveTheSurfaceEmpty) {
    Bytes complete = RleHeaderBytes(2, 1);
    Append(complete, {0x81, 1, 2, 3, 4, 5, 6});
    Bytes noEnd = complete;                  // ends right after its last pixel, without 0xFF
    Bytes cutInRun = RleHeaderBytes(2, 1);
    Append(cutInRun, {0x41, 1, 2, 3});        // data of a run cut short
    Bytes badMagic = RleHeaderBytes(2, 1);
    badMagic[3] = 0xF2;
    badMagic.push_back(0xFF);
    const Bytes fullHeader = RleHeaderBytes(2, 1);
    Bytes shortHeader(fullHeader.begin(), fullHeader.begin() + 12);
    Bytes zeroSize = RleHeaderBytes(0, 5);
    zeroSize.push_back(0xFF);
    Bytes oversized = RleHeaderBytes(2049, 2048);  // above the loader's 2048 x 2048
    oversized.push_back(0xFF);
    // Multiplied in 32 bits these sides wrap to 1, so a size check on such a product would let
    // them through.
    Bytes huge = RleHeaderBytes(0xFFFFFFFFu, 0xFFFFFFFFu);
    huge.push_back(0xFF);

    for (const Bytes* bytes : {&noEnd, &cutInRun, &badMagic, &shortHeader, &zeroSize, &oversized, &huge}) {
        Surface s;
        // Starts with a pixel so that IsEmpty proves the failed load cleared it.
        ASSERT_TRUE(s.Create(1, 1, false));
        EXPECT_FALSE(LoadRle(*bytes, s));
        EXPECT_TRUE(s.IsEmpty());
    }
    // The same bytes load once 0xFF is added, so noEnd was refused for that alone.
    complete.push_back(0xFF);
    Surface s;
    EXPECT_TRUE(LoadRle(complete, s));
}

TEST(RleImage, TheLargestAllowedPictureDecodesFromAFewBytes) {
    Bytes b = RleHeaderBytes(2048, 2048);
    // 0xFE repeats its pixel 63 times, filling 0 to 62; 64 repeats would need 0xFF, which is the
    // end mark.
    Append(b, {0xFE, 1, 2, 3, 4, 0xFF});
    Surface s;
    ASSERT_TRUE(LoadRle(b, s));
    EXPECT_EQ(s.Row(0)[62], 0x04030201u);
    EXPECT_EQ(s.Row(0)[63], 0u);
    EXPECT_EQ(s.Row(2047)[2047], 0u);
}

TEST(RleImage, HeaderIsReadAlone) {
    Bytes b = RleHeaderBytes(7, 9, 1);
    FileSource source;
    std::uint8_t* buffer = nullptr;
    ASSERT_TRUE(source.OpenMemory(static_cast<std::int64_t>(b.size()), buffer));
    std::copy(b.begin(), b.end(), buffer);
    RleHeader header;
    ASSERT_TRUE(ReadRleHeader(source, header));
    EXPECT_EQ(header.width, 7u);
    EXPECT_EQ(header.height, 9u);
    EXPECT_EQ(header.flags, 1u);
}

}  // namespace
