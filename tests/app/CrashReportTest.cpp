/*
 * Checks what a crash leaves for the user and for the service: the apology text, the report URL
 * and the whole path through a crashing child process. The first two tests take the same made-up
 * crash, change single context entries and compare the builders' results. The last one runs
 * CrashTrigger against a local service and looks at its exit status, the recorded box text and the
 * requests received. Expected escapes come from a separate encoder here, so the tests don't rely
 * on the one under test.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "app/crash/CrashReport.h"
#include "core/text/Md5.h"
#include "core/text/TextConvert.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

// Sets no track id, so tests start from the package and file name. The address has only six hex
// digits, which makes the expected 0x00401A2B show the padding to eight.
platform::CrashInfo LocalTrackCrash() {
    platform::CrashInfo crash;
    crash.code = 0xC0000005;
    crash.address = 0x401A2B;
    crash.elapsedMs = 1234;
    crash.context[platform::kCrashArtist] = "A";
    crash.context[platform::kCrashTitle] = "T";
    crash.context[platform::kCrashPackage] = "/m/p.zip";
    crash.context[platform::kCrashFileName] = "f.mp3";
    return crash;
}

// Escapes every byte, letters and digits included, in lower-case hex: "A" becomes %41. A URL
// builder that left plain characters alone would not match.
std::string Pct(const std::string& s) {
    std::string out;
    char buf[4];
    // Unsigned, because a negative char from UTF-8 text would widen to something like ffffffe6 and
    // be cut off by the four-byte buffer.
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof(buf), "%%%02x", c);
        out += buf;
    }
    return out;
}

}  // namespace

TEST(CrashReport, ApologyTextNamesTheFaultAndTheTrack) {
    // A track id takes the place of package and file name even when a package is set; without an
    // id, an empty package leaves the file name alone.
    struct Case {
        const char* id;
        const char* package;
        const char* trackLine;
    } cases[] = {
        {"", "/m/p.zip", "/m/p.zip\r\nf.mp3"},
        {"", "", "f.mp3"},
        {"TR123", "/m/p.zip", "ID = TR123"},
    };
    for (const auto& c : cases) {
        auto crash = LocalTrackCrash();
        crash.context[platform::kCrashTrackId] = c.id;
        crash.context[platform::kCrashPackage] = c.package;
        const std::string text = WideToUtf8(BuildApologyText(crash));
        EXPECT_EQ(text,
                  "错误码 = 0xC0000005, 错误地址 = 0x00401A2B\r\n程序版本 = 2011/07/24 20:41\r\n\r\n"
                  "给您带来的不便，我们深表歉意, 将尽快修复该错误。\r\n\r\n正在播放: A - T\r\n\r\n" +
                      std::string(c.trackLine));
    }
}

TEST(CrashReport, RequestCarriesSignatureLogAndLastAddress) {
    auto crash = LocalTrackCrash();
    crash.context[platform::kCrashLastUrl] = "http://h/0.4/x.json";
    crash.context[platform::kCrashLastRequestMs] = "77";
    const std::string url = BuildCrashReportUrl("http://h", crash, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
    // The signature covers the unescaped address, code, pcid and version, joined in that order
    // with nothing between them.
    const std::string sign = Md5Hex(Md5Digest(std::string("0x00401A2B0xC0000005unknown2011/07/24 20:41")));
    EXPECT_EQ(url, "http://h/0.4/stat/report_crash.json?addr=" + Pct("0x00401A2B") + "&code=" + Pct("0xC0000005") +
                       "&pcid=" + Pct("unknown") + "&v=" + Pct("2011/07/24 20:41") + "&sign=" + sign +
                       "&log=1234|mac=001a2b3c4d5e" + Pct("|A-T|/m/p.zip|f.mp3") + "77|" +
                       Pct("http://h/0.4/x.json"));

    // An empty request time is reported as 0 and an empty address as no-url; only the tail of the
    // URL is compared.
    crash.context[platform::kCrashLastUrl] = "";
    crash.context[platform::kCrashLastRequestMs] = "";
    EXPECT_TRUE(BuildCrashReportUrl("http://h", crash, {}).ends_with("0|" + Pct("no-url")));
}

// A real crash in a child process: the handler re-executes it, the new process shows the box
// (recorded through the message-box seam) and sends the report to the local service.
TEST(CrashReport, ChildCrashShowsTheBoxAndSendsTheReport) {
    // The thrown exception shows no box but must still send its report, since the request checks
    // below run for all three cases.
    struct Case {
        const char* how;
        int expectedStatus;
        bool box;
        const char* code;
    } cases[] = {
        {"segv", 128 + SIGSEGV, true, "0xC0000005"},
        {"fpe", 128 + SIGFPE, true, "0xC0000094"},
        {"throw", -SIGABRT, false, "0xE06D7363"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A new folder and service for each case, so the box log and the request count start
        // afresh.
        TempDir dir;
        TestService service(dir.path());
        ASSERT_TRUE(service.running());
        const std::string boxLog = dir.File("box.log");
        ChildProcess child({.args = {std::string(KELVARO_BIN_DIR) + "/CrashTrigger", c.how,
                                     service.base() + "/0.4/track/get.json?token=secret"},
                            .env = {{"KELVARO_API_BASE", service.base()}, {"KELVARO_MESSAGEBOX_LOG", boxLog}}});
        const auto status = child.Wait();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.expectedStatus) << child.Stderr();

        const std::string box = ReadWholeFile(boxLog);
        if (c.box) {
            EXPECT_NE(box.find("抱歉, 程序意外中止"), std::string::npos) << box;
            EXPECT_NE(box.find(std::string("错误码 = ") + c.code), std::string::npos) << box;
            EXPECT_NE(box.find("正在播放: 歌手 - 歌名"), std::string::npos) << box;
        } else {
            EXPECT_EQ(box, "");
        }

        const auto requests = service.Requests();
        ASSERT_EQ(requests.size(), 2u);
        const std::string& report = requests[1];
        EXPECT_NE(report.find("\"path\": \"/0.4/stat/report_crash.json\""), std::string::npos) << report;
        EXPECT_NE(report.find("code=" + Pct(c.code)), std::string::npos) << report;
        EXPECT_NE(report.find(Pct("|歌手-歌名|/music/专辑.zip|01 track.flac")), std::string::npos) << report;
        // The last address is named without its query, which may carry a token.
        EXPECT_NE(report.find(Pct(service.base() + "/0.4/track/get.json")), std::string::npos) << report;
        // The log's address is escaped byte by byte, so a leaked token would appear as %73%65 and
        // so on; the plain search below covers an unescaped leak.
        EXPECT_EQ(report.find(Pct("secret")), std::string::npos) << report;
        EXPECT_EQ(report.find("secret"), std::string::npos) << report;
    }
}
