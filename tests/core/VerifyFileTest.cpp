/*
 * Checks the remembered account on two levels: the record, a byte string built over filler and
 * closed by a check byte, and the file that stores it in protected form. The record tests encode
 * and decode in memory; the file tests use the temporary settings folder and go through the real
 * read, write, load and save calls. Both levels share one rule: input that is refused leaves the
 * caller's account untouched.
 */
#include "core/settings/VerifyFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/SettingsStore.h"
#include "core/settings/VerifyRecord.h"
#include "core/text/Crc8.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

using VerifyFile = SettingsTestFolder;

// Fresh random bytes for each record, so a repeated test meets different layouts.
std::string RandomFiller() {
    std::string filler(kVerifyRecordSize, '\0');
    platform::RandomBytes(filler.data(), filler.size());
    return filler;
}

// Recomputes the check byte of a record after a change.
void Recheck(std::string& record) {
    // The check byte is the last of the fixed part and covers the bytes before it; extension bytes
    // behind it are not included.
    record[kVerifyRecordSize - 1] = static_cast<char>(Crc8(record.data(), kVerifyRecordSize - 1));
}

TEST(VerifyRecord, StringsOfEveryLengthComeBackOverAnyFiller) {
    const std::u16string lengths[] = {u"", u"a", std::u16string(127, u'x'), std::u16string(128, u'y'),
                                      std::u16string(5000, u'z'), u"\u5f20\u4e09\U0001F600"};
    for (int round = 0; round < 50; ++round) {  // the offsets and masks come from the filler
        for (const auto& text : lengths) {
            const RememberedAccount account{text, u"ps" + text.substr(0, 1), text + u"-token"};
            const std::string record = EncodeVerifyRecord(account, RandomFiller());
            // Strings of up to 127 units fit in the fixed record, longer ones make it grow. A
            // 127-unit name already does so through its token, which is 133 units long with the
            // suffix.
            EXPECT_EQ(record.size() == kVerifyRecordSize, (text + u"-token").size() < 128 && text.size() < 128);
            // Old values in the target show that an empty string is really written and not just
            // left out.
            RememberedAccount back{u"old", u"old", u"old"};
            ASSERT_TRUE(DecodeVerifyRecord(record, back));
            EXPECT_EQ(back, account);
        }
    }
    // A filler of zeros puts every string at the start of its region; still fine.
    const RememberedAccount account{u"u", u"i", u"t"};
    RememberedAccount back;
    ASSERT_TRUE(DecodeVerifyRecord(EncodeVerifyRecord(account, std::string(kVerifyRecordSize, '\0')), back));
    EXPECT_EQ(back, account);
}

TEST(VerifyRecord, ABadCheckByteOrExtensionIsRefusedAndChangesNothing) {
    // The 300-unit token needs an extension, so there is one to cut short in the cases below. The
    // appended entries leave the fixed part and its check byte valid, so it is the extension
    // itself that must be refused.
    const RememberedAccount account{u"user", u"ps1", std::u16string(300, u't')};
    const std::string record = EncodeVerifyRecord(account, RandomFiller());
    const RememberedAccount before{u"kept", u"kept", u"kept"};

    std::string badCheck = record;
    badCheck[kVerifyRecordSize - 1] = static_cast<char>(badCheck[kVerifyRecordSize - 1] ^ 0x5A);
    std::string badByte = record;
    badByte[700] = static_cast<char>(badByte[700] ^ 1);
    const std::string cases[] = {
        badCheck,
        badByte,
        record.substr(0, kVerifyRecordSize - 1),         // short
        record.substr(0, record.size() - 1),            // extension cut
        record + std::string(1, '\x02'),                // a partial extension entry
        record + std::string("\x07\x00\x00\x00\x00", 5),  // an entry for no string
        record + std::string("\x02\x00\x00\x00\x00", 5),  // the token twice
        std::string(),
    };
    for (const std::string& bytes : cases) {
        RememberedAccount back = before;
        EXPECT_FALSE(DecodeVerifyRecord(bytes, back));
        EXPECT_EQ(back, before);
    }
}

TEST(VerifyRecord, AStringSkippedByAnOlderWriterKeepsItsValue) {
    // A region whose length byte reads 128 or more holds no string: the value stays.
    RememberedAccount account{u"a", u"b", u"c"};
    std::string record = EncodeVerifyRecord(account, std::string(kVerifyRecordSize, '\0'));
    // With a zero filler the token's record starts at its region's base (1420) and its mask is 0.
    record[1420] = static_cast<char>(200);
    // Without a new check byte the decoder would refuse the whole record, and the skipped string
    // would not be reached.
    Recheck(record);
    RememberedAccount back{u"x", u"y", u"kept"};
    ASSERT_TRUE(DecodeVerifyRecord(record, back));
    EXPECT_EQ(back.userName, u"a");
    EXPECT_EQ(back.token, u"kept");
}

TEST_F(VerifyFile, RoundTripIsProtectedAndPrivate) {
    const RememberedAccount account{u"\u5f20\u4e09", u"ps42", std::u16string(2000, u'k')};
    ASSERT_TRUE(WriteVerifyFile(Verify(), account));
    const std::string bytes = ReadWholeFile(WideToUtf8(Verify()));
    EXPECT_NE(bytes.size(), kVerifyRecordSize);
    EXPECT_EQ(bytes.find("kkkk"), std::string::npos);
    RememberedAccount back;
    EXPECT_EQ(ReadVerifyFile(Verify(), back), VerifyReadResult::Read);
    EXPECT_EQ(back, account);
}

TEST_F(VerifyFile, DamagedFilesAreIgnored) {
    ASSERT_TRUE(WriteVerifyFile(Verify(), {u"u", u"i", u"t"}));
    const std::string good = ReadWholeFile(WideToUtf8(Verify()));
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    // A bare record is a form the reader accepts, so its own check byte has to catch the damage.
    std::string bareBadCheck = EncodeVerifyRecord({u"u", u"i", u"t"}, RandomFiller());
    bareBadCheck[kVerifyRecordSize - 1] = static_cast<char>(bareBadCheck[kVerifyRecordSize - 1] ^ 1);
    const std::string cases[] = {flipped, good.substr(0, good.size() - 3), bareBadCheck, std::string(2047, 'a'),
                                 std::string(16 * 1024 * 1024, '\x01'), std::string("x")};
    for (const std::string& bytes : cases) {
        temp_.Write("xdg/KELVARO/SYSTEM/VERIFY", bytes);
        RememberedAccount back{u"a", u"b", u"c"};
        // Damage is reported as Refused, which callers can tell from Missing, the result once the
        // file is gone.
        EXPECT_EQ(ReadVerifyFile(Verify(), back), VerifyReadResult::Refused) << bytes.size();
        EXPECT_EQ(back, (RememberedAccount{u"a", u"b", u"c"}));
    }
    std::filesystem::remove(WideToUtf8(Verify()));
    RememberedAccount back;
    EXPECT_EQ(ReadVerifyFile(Verify(), back), VerifyReadResult::Missing);
}

TEST_F(VerifyFile, BareRecordOfAnEarlierVersionIsReadAndNextSaveProtectsIt) {
    const RememberedAccount account{u"old user", u"ps7", u"old token"};
    temp_.Write("xdg/KELVARO/SYSTEM/VERIFY", EncodeVerifyRecord(account, RandomFiller()));
    // Both files must be in place before LoadSettings. gSettings starts from the defaults, so the
    // account found afterwards came from the bare record.
    WriteConfigText(R"({"remember_me": true})");
    LoadSettings();
    EXPECT_EQ(gSettings.account, account);
    ASSERT_TRUE(SaveSettings());
    const std::string bytes = ReadWholeFile(WideToUtf8(Verify()));
    // These strings are short enough that a bare record would have exactly this size, so another
    // size shows that saving changed the form.
    EXPECT_NE(bytes.size(), kVerifyRecordSize);
    EXPECT_FALSE(IsBareVerifyRecord(bytes));
    RememberedAccount back;
    EXPECT_EQ(ReadVerifyFile(Verify(), back), VerifyReadResult::Read);
    EXPECT_EQ(back, account);
}

}  // namespace
