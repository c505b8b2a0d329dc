/*
 * Holds the hash and checksum functions to fixed expected values, so that a change in their
 * results shows as a failure. The tests share no state. Md5 is fed with Update in consecutive
 * pieces and closed with Finish, which has to give the same digest as the one-shot Md5Digest.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/Crc8.h"
#include "core/text/Fnv1a.h"
#include "core/text/Md5.h"

TEST(Fnv1a32, KnownValuesAndNoDataIsZero) {
    EXPECT_EQ(Fnv1a32("a", 1), 0xE40C292Cu);
    EXPECT_EQ(Fnv1a32("foobar", 6), 0xBF9CF968u);
    EXPECT_EQ(Fnv1a32("a", 0), 0u);  // not the start value
    EXPECT_EQ(Fnv1a32(nullptr, 5), 0u);
}

TEST(HashPath, HashesTheLittleEndianUnits) {
    // 中国 as UTF-16LE bytes: 2D 4E FD 56
    EXPECT_EQ(HashPath(u"\u4e2d\u56fd"), 0x583DD7A1u);
    // The unit is 0x0061, stored as 61 00, so the zero byte is hashed too and the length is 2.
    EXPECT_EQ(HashPath(u"a"), Fnv1a32("a\0", 2));
    EXPECT_EQ(HashPath(u""), 0u);
    EXPECT_NE(HashPath(u"/music/a.mp3"), HashPath(u"/music/A.mp3"));  // no case folding
}

TEST(Crc8, CheckValues) {
    EXPECT_EQ(Crc8("123456789", 9), 0xA2);
    EXPECT_EQ(Crc8("abc", 3), 0xA9);
    EXPECT_EQ(Crc8("abc", 0), 0);
    EXPECT_EQ(Crc8(nullptr, 3), 0);
    // The check byte appended to a record makes the whole record's CRC zero: how a stored
    // record with its check byte can be verified.
    std::string record = "remembered login";
    record.push_back(static_cast<char>(Crc8(record.data(), record.size())));
    EXPECT_EQ(Crc8(record.data(), record.size()), 0);
}

TEST(Md5, Rfc1321TestSuite) {
    struct Case {
        std::string input;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Hex(Md5Digest(c.input)), c.hex) << '"' << c.input << '"';
}

TEST(Md5, PaddingAtBlockBoundaries) {
    // Lengths around 56 and 64 bytes move the length field into a second padding block.
    struct Case {
        // MD5 padding adds at least one marker byte and an 8-byte length: 55 + 9 = 64 just fills
        // one block, 56 needs a second. The edge returns one block later, where 119 + 9 = 128 fits
        // two blocks and 120 needs three.
        std::size_t length;
        const char* hex;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Hex(Md5Digest(std::string(c.length, 'a'))), c.hex) << c.length;
}

TEST(Md5, MillionAsFedInUnevenPiecesMatchesOneShot) {
    const std::string million(1000000, 'a');
    EXPECT_EQ(Md5Hex(Md5Digest(million)), "7707d6ae4e027c70eea2a935c2296f21");

    Md5 md5;
    std::size_t offset = 0;
    // Piece sizes run from 1 to 97 and start again, so pieces shorter than, equal to and longer
    // than a 64-byte block arrive at shifting offsets.
    for (std::size_t piece = 1; offset < million.size(); piece = piece % 97 + 1) {
        // 210 rounds of 4753 bytes and the pieces 1 to 60 make 999960, so the last piece of 61 is
        // cut to 40.
        const std::size_t take = std::min(piece, million.size() - offset);
        md5.Update(million.data() + offset, take);
        offset += take;
    }
    EXPECT_EQ(Md5Hex(md5.Finish()), "7707d6ae4e027c70eea2a935c2296f21");
}
