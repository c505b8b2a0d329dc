/*
 * Exercises the transfer layer, mostly against a local test service: header parsing, bodies and
 * status codes, limits, authentication, the remembered address, the abort and the counted global
 * state. Tests give answers by path through SetAnswer, run HttpGetToMemory or HttpDownloadToFile
 * with an HttpRequest, and compare its fields with what the service logged. The abort, the
 * remembered address and the global count outlive a single request, so a test that raises the
 * abort or takes a reference must undo it before the next test runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/text/TextConvert.h"

#include "online/http/HttpHeaderLine.h"
#include "online/http/HttpLayer.h"
#include "tests/online/ServiceFixture.h"

namespace {

std::string Text(const std::vector<std::uint8_t>& body) { return std::string(body.begin(), body.end()); }

// The longest accepted number in the table has 18 digits, which always fits in 64 bits. The
// 19-digit one is refused whole by its length, although this particular value would still fit.
TEST(HttpHeaderLine, ReadsContentLengthWithoutCaseAndRefusesDamagedValues) {
    const struct {
        const char* line;
        bool found;
        std::int64_t length;
    } cases[] = {
        {"Content-Length: 10\r\n", true, 10},
        {"content-length: 7\r\n", true, 7},
        {"CONTENT-LENGTH:5", true, 5},
        {"Content-Length:\t42 \r\n", true, 42},
        {"Content-Length: 0\r\n", true, 0},
        {"Content-Length: 123456789012345678\r\n", true, 123456789012345678},
        {"Content-Length: 1234567890123456789\r\n", false, -1},  // 19 digits
        {"Content-Length: \r\n", false, -1},
        {"Content-Length: -5\r\n", false, -1},
        {"Content-Length: 12abc\r\n", false, -1},
        {"Content-Type: 10\r\n", false, -1},
        {"X-Content-Length: 10\r\n", false, -1},
        {"Content-Length", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Refused lines are expected to give -1 back, so a parser that stored a half-read number,
        // such as the 12 of 12abc, would be caught.
        std::int64_t length = -1;
        EXPECT_EQ(ParseContentLengthLine(c.line, length), c.found);
        EXPECT_EQ(length, c.length);
    }
}

using HttpGet = ServiceTest;

TEST_F(HttpGet, ReadsTheBodyAndTheContentLengthHoweverTheServerSpellsIt) {
    service_.SetAnswer("/plain", R"({"body": "hello"})");
    service_.SetAnswer("/lower", R"({"body": "hello, lower", "lower_headers": true})");
    service_.SetAnswer("/none", R"({"body": "no length at all", "no_length": true})");
    const struct {
        const char* path;
        const char* body;
        std::int64_t length;
    } cases[] = {
        {"/plain", "hello", 5},
        {"/lower", "hello, lower", 12},
        {"/none", "no length at all", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request;
        request.contentLength = 99;  // a value left from an earlier transfer does not count
        // The stale byte shows that the body is replaced and not appended to; appending would give
        // xhello for the first case.
        std::vector<std::uint8_t> body = {'x'};
        ASSERT_TRUE(HttpGetToMemory(request, Url(c.path), body));
        EXPECT_EQ(Text(body), c.body);
        // This is the announced length and not the received one: the answer without a header gives
        // -1 although 16 bytes arrived.
        EXPECT_EQ(request.contentLength, c.length);
        EXPECT_EQ(request.responseCode, 200);
    }
    // Nothing but what libcurl itself sends: no user agent.
    for (const auto& r : Requests()) EXPECT_EQ(r.Header("User-Agent"), "");
}

TEST_F(HttpGet, AnErrorPageIsABodyLikeAnyOther) {
    HttpRequest request;
    std::vector<std::uint8_t> body;
    // A 404 still returns true, because true stands for a complete answer and the status is left
    // to the caller.
    ASSERT_TRUE(HttpGetToMemory(request, Url("/no/such/page"), body));
    EXPECT_EQ(request.responseCode, 404);
    EXPECT_NE(Text(body).find("<html>"), std::string::npos);
}

TEST_F(HttpGet, DoesNotFollowARedirect) {
    service_.SetAnswer("/moved", R"({"redirect": "/0.4/target.json", "body": "moved"})");
    HttpRequest request;
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(HttpGetToMemory(request, Url("/moved"), body));
    EXPECT_EQ(request.responseCode, 302);
    EXPECT_EQ(Text(body), "moved");
    // The status and body above belong to the redirect answer itself; the absence of a request for
    // the target shows that nothing was followed.
    EXPECT_EQ(CountRequests("/0.4/target.json"), 0);
}

TEST_F(HttpGet, FetchesOnlyHttpAndHttpsAddresses) {
    // A readable file with valid JSON, so a file address that was wrongly fetched would succeed
    // here and be noticed.
    const std::string file = dir_.Write("local.json", R"({"err_code":0})");
    for (const std::string& url :
         {"file://" + file, std::string("smb://127.0.0.1/share/x"), std::string("ftp://127.0.0.1/x"),
          std::string(""), std::string("127.0.0.1/x")}) {
        SCOPED_TRACE(url);
        HttpRequest request;
        std::vector<std::uint8_t> body = {'x'};
        EXPECT_FALSE(HttpGetToMemory(request, url, body));
        EXPECT_TRUE(body.empty());
        EXPECT_NE(LastRequestUrl(), url);
    }
    // The scheme is matched without case.
    HttpRequest request;
    std::vector<std::uint8_t> body;
    const std::string upper = "HTTP://" + Url("/0.4/stat/report_crash.json").substr(7);
    EXPECT_TRUE(HttpGetToMemory(request, upper, body));
    EXPECT_EQ(LastRequestUrl(), upper);
}

TEST_F(HttpGet, FailsOnACutAnswerAStallAndABodyAboveTheCap) {
    // Three times the cap of 1000 set below. One answer announces this length and the other leaves
    // it out, so the cap has to hold without help from the header too.
    const std::string big(3000, 'b');
    service_.SetAnswer("/cut", R"({"body": "0123456789", "cut": 4})");
    service_.SetAnswer("/stall", R"({"body": "0123456789", "stall": 3})");
    service_.SetAnswer("/stall-early", R"({"stall": -1})");
    service_.SetAnswer("/big", R"({"body": ")" + big + R"("})");
    service_.SetAnswer("/big-unannounced", R"({"body": ")" + big + R"(", "no_length": true})");
    for (const char* path : {"/cut", "/stall", "/stall-early", "/big", "/big-unannounced"}) {
        SCOPED_TRACE(path);
        HttpRequest request;
        request.totalTimeoutMs = 300;  // the stalls never end: any bound ends them
        request.maxBodyBytes = 1000;
        std::vector<std::uint8_t> body;
        EXPECT_FALSE(HttpGetToMemory(request, Url(path), body));
        // A failed transfer may leave a partial body, as long as it stays within the cap.
        EXPECT_LE(body.size(), 1000u);
    }
    // A single request for a path that timed out shows that a failure is not retried at this
    // level.
    EXPECT_EQ(CountRequests("/stall"), 1);
}

TEST_F(HttpGet, SendsBasicAuthenticationOnlyWithUserAndPassword) {
    HttpRequest both;
    both.user = "user";
    both.password = "secret";
    HttpRequest userOnly;
    userOnly.user = "user";
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(HttpGetToMemory(both, Url("/both"), body));
    ASSERT_TRUE(HttpGetToMemory(userOnly, Url("/user-only"), body));
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Basic authentication joins the two with a colon, so this is user:secret in Base64.
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic dXNlcjpzZWNyZXQ=");
    // Without a password there is no header at all, rather than one with an empty password.
    EXPECT_EQ(requests[1].Header("Authorization"), "");
}

TEST_F(HttpGet, RemembersACopyOfTheLastAddress) {
    std::string url = Url("/0.4/track/get_name/tr1.json");
    HttpRequest request;
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(HttpGetToMemory(request, url, body));
    // Overwrites the string in place at the same length, so a kept pointer or view would now read
    // as x characters instead of the address.
    url.assign(url.size(), 'x');
    EXPECT_EQ(LastRequestUrl(), Url("/0.4/track/get_name/tr1.json"));
}

// Lowers the abort at the end of a test, whatever happened in it.
struct AbortLowered {
    // A destructor also runs when a failed ASSERT returns early, so a raised abort cannot spill
    // over into the tests that follow.
    ~AbortLowered() { AbortHttpTransfers(false); }
};

// Transfers held by a server (one that accepts and never answers, one that stops in the middle of
// a body, a download that stops in the middle of its file) end once the transfers are aborted, and
// fail as a network error would: no body, the file kept as it was and no part of it left. While the abort holds, no request is sent at all; once it is
// lowered, transfers go again.
TEST_F(HttpGet, TheAbortEndsHeldTransfersAndRefusesNewOnes) {
    const AbortLowered lowered;
    service_.SetAnswer("/silent", R"({"stall": -1})");
    service_.SetAnswer("/held", R"({"body": "0123456789", "stall": 3})");
    service_.SetAnswer("/files/held.lrc", R"({"body": "[00:01.00]la la", "stall": 4})");
    const std::string folder = dir_.path() + "downloads/";
    std::filesystem::create_directories(folder);
    dir_.Write("downloads/kept.lrc", "old lyrics");
    const auto names = [&folder] {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(folder)) found.push_back(e.path().filename());
        return found;
    };

    // Guards ended and results, which the workers write. Each body has a single writer and is read
    // after the joins, so it needs no lock.
    std::mutex mutex;
    std::condition_variable changed;
    int ended = 0;
    // These start as true so that a transfer which never reported cannot pass for a failed one.
    bool results[3] = {true, true, true};
    // Two are enough, because the third transfer writes to a file.
    std::vector<std::uint8_t> bodies[2];
    const auto held = [&](int slot, auto transfer) {
        // slot and transfer are parameters that end when this call returns, so the thread needs
        // its own copies. The rest belongs to the test and outlives the threads, so references
        // will do.
        return std::thread([&, slot, transfer] {
            HttpRequest request;
            request.totalTimeoutMs = 90000;  // beyond the wait: only the abort ends them in time
            const bool result = transfer(request);
            // The lock is taken after the transfer, so held transfers do not block one another.
            // Raising the count under it keeps the waiter from missing the change.
            std::lock_guard<std::mutex> lock(mutex);
            results[slot] = result;
            ++ended;
            changed.notify_all();
        });
    };
    std::thread threads[] = {
        held(0, [&](HttpRequest& r) { return HttpGetToMemory(r, Url("/silent"), bodies[0]); }),
        held(1, [&](HttpRequest& r) { return HttpGetToMemory(r, Url("/held"), bodies[1]); }),
        held(2, [&](HttpRequest& r) { return r.HttpDownloadToFile(Url("/files/held.lrc"), Utf8ToWide(folder + "kept.lrc")); }),
    };
    // Each server has the request (it logs it before it answers) and holds it.
    for (int i = 0; i < 60000 && Requests().size() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // An abort before the requests were sent would test the refusal of new transfers and not the
    // end of running ones. The poll above gives up after 60000 waits of at least a millisecond.
    ASSERT_EQ(Requests().size(), 3u);

    AbortHttpTransfers(true);
    bool allEnded;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before the first wait, so transfers that have already ended
        // count, and a spurious wake-up does not end the wait early.
        allEnded = changed.wait_for(lock, std::chrono::seconds(60), [&] { return ended == 3; });
    }
    // Joined before the assertion, because returning with a joinable thread would terminate the
    // process. If the wait ran out, the 90-second timeout still lets the joins return.
    for (std::thread& t : threads) t.join();
    ASSERT_TRUE(allEnded) << "a held transfer outlived the abort";
    EXPECT_FALSE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_FALSE(results[2]);
    EXPECT_TRUE(bodies[0].empty());
    EXPECT_EQ(ReadWholeFile(folder + "kept.lrc"), "old lyrics");
    EXPECT_EQ(names(), std::vector<std::string>{"kept.lrc"});

    HttpRequest request;
    std::vector<std::uint8_t> body;
    EXPECT_FALSE(HttpGetToMemory(request, Url("/plain"), body));
    EXPECT_FALSE(request.HttpDownloadToFile(Url("/files/new.lrc"), Utf8ToWide(folder + "new.lrc")));
    EXPECT_EQ(Requests().size(), 3u) << "nothing is sent while the abort holds";
    EXPECT_EQ(names(), std::vector<std::string>{"kept.lrc"});

    AbortHttpTransfers(false);
    service_.SetAnswer("/plain", R"({"body": "hello"})");
    // The HttpRequest refused above is used again, which shows that a refusal leaves nothing in it
    // that blocks later transfers.
    ASSERT_TRUE(HttpGetToMemory(request, Url("/plain"), body));
    EXPECT_EQ(Text(body), "hello");
}

TEST(HttpGlobal, CountsReferencesAndIgnoresAReleaseAtZero) {
    // The count belongs to the whole process, so this also requires that no earlier test has left
    // a reference behind.
    ASSERT_TRUE(IsHttpGlobalReleased());
    ReleaseHttpGlobal();  // at 0: nothing
    EXPECT_TRUE(IsHttpGlobalReleased());
    AcquireHttpGlobal();
    AcquireHttpGlobal();
    EXPECT_FALSE(IsHttpGlobalReleased());
    ReleaseHttpGlobal();
    // If the release at 0 had taken the count to -1, two acquires would give 1 and one release 0,
    // and the state would read as released here.
    EXPECT_FALSE(IsHttpGlobalReleased());
    ReleaseHttpGlobal();
    EXPECT_TRUE(IsHttpGlobalReleased());
}

}  // namespace
