/*
 * Tests the sealing and opening of secrets and the handling of the file that holds the key. Each
 * test seals a text under a key path in its own temporary folder, then changes the sealed bytes,
 * the key file or the configuration and checks which result opening gives. Configuring again drops
 * the cached key, so a change made to the key file after sealing shows only after that call. Byte
 * 3 of a sealed text tells where its key came from: 1 is the key file, 2 the Secret Service.
 */
#include "platform/SecretProtection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/SecretKeyFile.h"
#include "tests/support/TempDir.h"

namespace {

// Every test uses a key file of its own and never asks a Secret Service.
class SecretProtectionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, KeyPath()); }
    // The configuration belongs to the whole process, so it must not go on pointing into temp_,
    // which is removed after this.
    void TearDown() override { platform::ConfigureSecretProtection(platform::SecretKeySource::Automatic); }
    // Needs path() to end in a slash. The keys folder is not there at first, so sealing has to
    // make it along with the file.
    std::string KeyPath() const { return temp_.path() + "keys/SECRET.KEY"; }

    TempDir temp_;
};

// Gives only the permission bits, or 0 when the path cannot be read, so a missing file fails the
// comparisons with 0600 and 0700.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST_F(SecretProtectionTest, RoundTripMakesAPrivateKeyFile) {
    for (const std::string& plain : {std::string(), std::string("token"), std::string(2048, '\xA5')}) {
        std::string sealed, opened;
        ASSERT_TRUE(platform::ProtectSecret(plain, sealed));
        EXPECT_EQ(sealed.size(), plain.size() + platform::kSealedOverhead);
        // An empty text is found at position 0 of any string, so the check makes sense only for
        // the others.
        if (!plain.empty()) EXPECT_EQ(sealed.find(plain), std::string::npos);
        ASSERT_EQ(platform::UnprotectSecret(sealed, opened), platform::UnprotectResult::Ok);
        EXPECT_EQ(opened, plain);
    }
    EXPECT_EQ(ModeOf(KeyPath()), 0600u);
    EXPECT_EQ(ModeOf(temp_.path() + "keys"), 0700u);

    // Sealing the same text twice gives two different forms (a fresh nonce each time).
    std::string a, b;
    ASSERT_TRUE(platform::ProtectSecret("same", a));
    ASSERT_TRUE(platform::ProtectSecret("same", b));
    EXPECT_NE(a, b);
}

TEST_F(SecretProtectionTest, KeySurvivesARestartOfTheProcess) {
    std::string sealed, opened;
    ASSERT_TRUE(platform::ProtectSecret("remembered", sealed));
    // Stands in for the restart: the key now has to come from the file.
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, KeyPath());  // forget the cache
    ASSERT_EQ(platform::UnprotectSecret(sealed, opened), platform::UnprotectResult::Ok);
    EXPECT_EQ(opened, "remembered");
}

TEST_F(SecretProtectionTest, ChangedForeignAndOtherFormsAreRefused) {
    std::string sealed, opened;
    ASSERT_TRUE(platform::ProtectSecret("secret text", sealed));

    // One flipped bit is enough, whether right behind the source byte, further in or in the last
    // byte.
    for (std::size_t i : {std::size_t(4), std::size_t(30), sealed.size() - 1}) {
        std::string changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 1);
        EXPECT_EQ(platform::UnprotectSecret(changed, opened), platform::UnprotectResult::Damaged) << i;
        EXPECT_TRUE(opened.empty());
    }
    EXPECT_EQ(platform::UnprotectSecret(sealed.substr(0, sealed.size() - 1), opened),
              platform::UnprotectResult::Damaged);
    // Ten bytes are too few to count as a sealed text at all, so the answer is NotSealed, while a
    // text short of one byte is Damaged.
    EXPECT_EQ(platform::UnprotectSecret(sealed.substr(0, 10), opened), platform::UnprotectResult::NotSealed);
    EXPECT_EQ(platform::UnprotectSecret("plain password", opened), platform::UnprotectResult::NotSealed);
    std::string otherSource = sealed;
    // 9 is no known key source, so the text is not taken for a sealed one.
    otherSource[3] = 9;
    EXPECT_EQ(platform::UnprotectSecret(otherSource, opened), platform::UnprotectResult::NotSealed);

    // Sealed with the Secret Service's key while none may be asked: its key cannot be had.
    std::string fromService = sealed;
    fromService[3] = 2;
    EXPECT_EQ(platform::UnprotectSecret(fromService, opened), platform::UnprotectResult::KeyUnavailable);

    // Another user's (or machine's) key does not open it.
    TempDir other;
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, other.path() + "SECRET.KEY");
    std::string unused;
    // Sealing makes the second key file. Without it the next call would find no key and answer
    // KeyUnavailable instead of Damaged.
    ASSERT_TRUE(platform::ProtectSecret("x", unused));
    EXPECT_EQ(platform::UnprotectSecret(sealed, opened), platform::UnprotectResult::Damaged);
}

TEST_F(SecretProtectionTest, MissingKeyFileIsNotMadeByOpening) {
    std::string sealed, opened;
    ASSERT_TRUE(platform::ProtectSecret("x", sealed));
    std::filesystem::remove(KeyPath());
    // The cached key would still open the text although its file is gone.
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, KeyPath());
    EXPECT_EQ(platform::UnprotectSecret(sealed, opened), platform::UnprotectResult::KeyUnavailable);
    EXPECT_FALSE(std::filesystem::exists(KeyPath()));
}

TEST_F(SecretProtectionTest, DamagedKeyFileIsNeverReplaced) {
    // Five bytes are not a usable key. Sealing has to fail and leave the file alone, since a new
    // key could not open anything sealed with the old one.
    temp_.Write("keys/SECRET.KEY", "short");
    std::string sealed;
    EXPECT_FALSE(platform::ProtectSecret("x", sealed));
    EXPECT_TRUE(sealed.empty());
    EXPECT_EQ(std::filesystem::file_size(KeyPath()), 5u);
}

TEST_F(SecretProtectionTest, KeyFileOpenToOthersIsMadePrivate) {
    std::string sealed, opened;
    ASSERT_TRUE(platform::ProtectSecret("x", sealed));
    ::chmod(KeyPath().c_str(), 0644);
    // The file is read again here, and that reading both accepts the key and narrows the mode from
    // 0644 to 0600.
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, KeyPath());
    EXPECT_EQ(platform::UnprotectSecret(sealed, opened), platform::UnprotectResult::Ok);
    EXPECT_EQ(ModeOf(KeyPath()), 0600u);
}

TEST_F(SecretProtectionTest, ConcurrentFirstUsesAgreeOnOneKey) {
    // Several threads each make their first key at once: every sealed text must open afterwards.
    std::vector<std::string> sealed(8);
    // The vector already has its full size, so each thread writes only to its own element and no
    // lock is needed.
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        threads.emplace_back([&, i] { platform::ProtectSecret("t" + std::to_string(i), sealed[i]); });
    }
    for (auto& t : threads) t.join();
    // Makes the opening use the key that ended up on disk; a text sealed with any other key would
    // come back as Damaged.
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, KeyPath());
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string opened;
        EXPECT_EQ(platform::UnprotectSecret(sealed[i], opened), platform::UnprotectResult::Ok);
        EXPECT_EQ(opened, "t" + std::to_string(i));
    }
}

TEST_F(SecretProtectionTest, AutomaticWithoutASessionBusUsesTheKeyFile) {
    // Save and clear what would lead to a session bus; put it back at the end.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
        // Only variables that were set are saved; the others simply stay unset afterwards.
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        ::unsetenv(name);
    }
    platform::ConfigureSecretProtection(platform::SecretKeySource::Automatic, KeyPath());
    std::string sealed, opened;
    const bool protectedOk = platform::ProtectSecret("x", sealed);
    // Restored before the assertion, which leaves the test at once on failure and would otherwise
    // skip this.
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    ASSERT_TRUE(protectedOk);
    EXPECT_EQ(sealed[3], 1);  // sealed with the key file
    EXPECT_TRUE(std::filesystem::exists(KeyPath()));
    EXPECT_EQ(platform::UnprotectSecret(sealed, opened), platform::UnprotectResult::Ok);
}

TEST_F(SecretProtectionTest, ASecondMakerReadsTheKeyAlreadyThere) {
    platform::SecretKey first{}, second{};
    // Calls the key file functions directly, so the second call cannot be answered from the
    // sealing code's cache.
    ASSERT_EQ(platform::ReadOrCreateSecretKeyFile(KeyPath(), first), platform::KeyFileResult::Ok);
    ASSERT_EQ(platform::ReadOrCreateSecretKeyFile(KeyPath(), second), platform::KeyFileResult::Ok);
    EXPECT_EQ(first, second);
    // Nothing but the key itself is left in the folder.
    std::size_t entries = 0;
    // A temporary file left over from making the key would be counted here as well.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(temp_.path() + "keys")) ++entries;
    EXPECT_EQ(entries, 1u);
}

}  // namespace
