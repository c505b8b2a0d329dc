/*
 * Downloads from a local test service into a folder under the test's temporary directory, then
 * compares both the return value and what is left on disk. The fixture starts with a 5000-byte
 * file that the service can serve and an empty target folder. Tests change answers through
 * SetAnswer, run HttpDownloadToFile and list the folder with Names, because a leftover partial
 * file would show up there and nowhere else.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "online/http/HttpLayer.h"
#include "tests/online/ServiceFixture.h"

namespace {

class HttpDownload : public ServiceTest {
protected:
    HttpDownload() {
        std::filesystem::create_directories(target_);
        payload_.resize(5000);
        // The letters repeat after 26 bytes: byte 25 is 'z', byte 26 is 'a' again, and the last
        // byte, 4999, is 'h'.
        for (std::size_t i = 0; i < payload_.size(); ++i) payload_[i] = static_cast<char>('a' + i % 26);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a request can ask for it.
        std::ofstream(service_.filesFolder() + "song.lrc", std::ios::binary) << payload_;
    }

    std::u16string Target(const std::string& name) const { return Utf8ToWide(target_ + name); }
    // The names in the target folder: only finished files, never a partial one.
    std::vector<std::string> Names() const {
        // Directory iteration has no fixed order, which does no harm here because the expected
        // lists hold at most one name.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(target_))
            names.push_back(e.path().filename());
        return names;
    }

    // Initialised from the base class's dir_, which is built first, and before the constructor
    // body that creates the folder. The trailing slash lets file names be appended directly.
    std::string target_ = dir_.path() + "downloads/";
    std::string payload_;
};

TEST_F(HttpDownload, PutsTheWholeFileInPlace) {
    HttpRequest request;
    ASSERT_TRUE(request.HttpDownloadToFile(Url("/files/song.lrc"), Target("song.lrc")));
    EXPECT_EQ(ReadWholeFile(target_ + "song.lrc"), payload_);
    EXPECT_EQ(request.contentLength, 5000);
    EXPECT_EQ(Names(), std::vector<std::string>{"song.lrc"});

    // A second download replaces the file.
    service_.SetAnswer("/files/new.lrc", R"({"body": "[00:01.00]new"})");
    ASSERT_TRUE(request.HttpDownloadToFile(Url("/files/new.lrc"), Target("song.lrc")));
    EXPECT_EQ(ReadWholeFile(target_ + "song.lrc"), "[00:01.00]new");
}

TEST_F(HttpDownload, ACutOrStalledTransferFailsAndLeavesNoFile) {
    dir_.Write("downloads/kept.lrc", "old lyrics");
    service_.SetAnswer("/files/cut.lrc", R"({"file": "song.lrc", "cut": 1000})");
    service_.SetAnswer("/files/stall.lrc", R"({"file": "song.lrc", "stall": 1000})");
    for (const char* path : {"/files/cut.lrc", "/files/stall.lrc"}) {
        SCOPED_TRACE(path);
        HttpRequest request;
        request.totalTimeoutMs = 500;  // the stall never ends: any bound ends it
        EXPECT_FALSE(request.HttpDownloadToFile(Url(path), Target("new.lrc")));
        // This target exists beforehand, so a failed transfer has to leave its old bytes alone,
        // while new.lrc must not appear at all.
        EXPECT_FALSE(request.HttpDownloadToFile(Url(path), Target("kept.lrc")));
        EXPECT_EQ(ReadWholeFile(target_ + "kept.lrc"), "old lyrics");
        EXPECT_EQ(Names(), std::vector<std::string>{"kept.lrc"});
    }
}

TEST_F(HttpDownload, AnErrorPageArrivesAsTheFile) {
    HttpRequest request;
    // True means that a whole answer was stored, not that the server had the page; a caller has to
    // look at responseCode for that.
    ASSERT_TRUE(request.HttpDownloadToFile(Url("/files/missing.image"), Target("missing.image")));
    EXPECT_EQ(request.responseCode, 404);
    EXPECT_NE(ReadWholeFile(target_ + "missing.image").find("<html>"), std::string::npos);
}

TEST_F(HttpDownload, RefusesBadAddressesAndPathsWithoutARequest) {
    // The file really exists, so the refusal of its file address comes from the scheme and not
    // from a missing file.
    const std::string local = dir_.Write("secret.txt", "secret");
    HttpRequest request;
    EXPECT_FALSE(request.HttpDownloadToFile("file://" + local, Target("a")));
    EXPECT_FALSE(request.HttpDownloadToFile("smb://127.0.0.1/share/a", Target("a")));
    EXPECT_FALSE(request.HttpDownloadToFile("", Target("a")));
    EXPECT_FALSE(request.HttpDownloadToFile(Url("/files/song.lrc"), u""));
    EXPECT_FALSE(request.HttpDownloadToFile(Url("/files/song.lrc"), Target("no/such/folder/a")));
    EXPECT_FALSE(request.HttpDownloadToFile(Url("/files/song.lrc"), Utf8ToWide(target_)));
    EXPECT_TRUE(Names().empty());
    // The last three calls had a good address and a bad target, so the target must be checked
    // before anything is sent.
    EXPECT_TRUE(Requests().empty());
}

TEST_F(HttpDownload, AWriteThatDoesNotReachTheDiskFails) {
    // A child process whose files may not grow past 1000 bytes: the 5000-byte body cannot be
    // written whole, and the download must say so and leave nothing behind.
    const std::string url = Url("/files/song.lrc");
    const std::u16string path = Target("song.lrc");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // SIGXFSZ ends a process by default. Once it is ignored, the write beyond the limit fails with
    // an error that the download code can report.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit binds the whole process, and a lowered hard limit cannot normally be raised
        // again, so the parent must not set it on itself.
        struct rlimit limit = {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        HttpRequest request;
        // _exit skips the exit handlers and buffered output copied from the parent. The status is
        // 0 for the expected failure and 1 for a download that claimed success.
        _exit(request.HttpDownloadToFile(url, path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so a crash is not mistaken for a reported
    // failure.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the short write was reported as success";
    EXPECT_TRUE(Names().empty());
}

}  // namespace
