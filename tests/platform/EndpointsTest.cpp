/*
 * Exercises publishing a message window under a class and title, finding it again, and sending it
 * copy-data and activation requests, both inside one process and between processes. The fixture
 * points this process and its children at one temporary runtime folder, so names published on one
 * side are visible on the other. Child processes run the EndpointPeer program and are judged by
 * their printed lines and exit status, while windows of this process record what reaches them. A
 * window here answers other threads and processes only while its own thread pumps messages, so
 * tests that wait for such an answer pump in a loop instead of blocking.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Endpoints.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/UnixSocket.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kPeer = std::string(KELVARO_BIN_DIR) + "/EndpointPeer";
constexpr std::uint32_t kPatient = 60000;  // a hang guard for sends that must succeed

// FNV-1a: each byte is xored in before the multiply, and unsigned overflow wraps modulo 2^64 by
// design. An empty input gives the starting value unchanged, so even an empty payload has a
// definite hash in the peer's line.
std::uint64_t Fnv64(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t limit = SIZE_MAX) {
    std::string out;
    // Two hex digits plus the terminating NUL that snprintf writes.
    char two[3];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// The line the peer prints for a copy-data request it received.
std::string PeerLine(std::uint32_t code, const std::vector<std::uint8_t>& bytes) {
    // The longest head fits: 9 characters of "copydata ", up to 10 digits of code, 20 of size, 16
    // of hash and three spaces make 58, plus the NUL.
    char head[80];
    std::snprintf(head, sizeof head, "copydata %u %zu %016llx ", code, bytes.size(), static_cast<unsigned long long>(Fnv64(bytes)));
    // Only the first 64 bytes are spelled out, to keep the line short for large payloads; the size
    // and the hash in the head cover the rest.
    return head + Hex(bytes, 64) + "\n";
}

// The answer expected from the peer program: the code in the upper 32 bits and the received size
// in the lower. Code 0xF11E with 256 bytes gives 0x0000F11E00000100, so a single comparison shows
// that both values arrived and that the answer was not cut to 32 bits.
std::intptr_t PeerAnswer(std::uint32_t code, std::size_t size) {
    return static_cast<std::intptr_t>((static_cast<std::uint64_t>(code) << 32) | size);
}

// Each test gets a runtime folder of its own, for itself and its children.
class Endpoints : public ::testing::Test {
protected:
    // Set before each test body, so every publish and search in this process looks in the
    // temporary folder and not in the user's real session.
    void SetUp() override { env_.Set("XDG_RUNTIME_DIR", runtime_.path()); }

    // Puts the peer program's path in front of the given arguments and hands the child the same
    // XDG_RUNTIME_DIR as this process. With a different one the two sides could not find each
    // other's windows.
    ChildProcess::Options Peer(std::vector<std::string> args) {
        args.insert(args.begin(), kPeer);
        return {args, {{"XDG_RUNTIME_DIR", runtime_.path()}}, {}, ""};
    }
    // Ends with a slash, so a file name can be appended directly.
    std::string Folder() const { return runtime_.File("kelvaro/"); }

    // Members are destroyed in reverse order, so env_ goes before the folder its variable names.
    TempDir runtime_;
    ScopedEnv env_;
};

// A window of this thread that records the copy-data requests it gets.
struct ReceivingWindow {
    struct Received {
        std::uint32_t code;
        std::vector<std::uint8_t> bytes;
    };
    // Filled by the handler in order of arrival. The payload is copied out of the record, so a
    // test can look at it after the request has been answered.
    std::vector<Received> received;
    int activations = 0;
    platform::WindowHandle handle;

    ReceivingWindow() {
        // The handler captures this, so the object must stay where it was constructed for as long
        // as its window exists; the tests keep it as a local and never copy it.
        handle = platform::CreateMessageWindow([this](platform::WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t lp) -> std::intptr_t {
            if (m == platform::WM_COPYDATA) {
                const auto* record = reinterpret_cast<const platform::CopyDataRecord*>(lp);
                const auto* data = static_cast<const std::uint8_t*>(record->data);
                received.push_back({record->code, std::vector<std::uint8_t>(data, data + record->size)});
                // One more than the code, so each request has an answer of its own: code 10 is
                // answered with 11. It also differs from the 0 given for messages that are not
                // handled.
                return static_cast<std::intptr_t>(record->code) + 1;
            }
            // Pre-increment makes the first answer 1 and not 0, which is what an unhandled message
            // would get.
            if (m == platform::WM_ACTIVATE_REQUEST) return ++activations;
            return 0;
        });
    }
    ~ReceivingWindow() { platform::DestroyMessageWindow(handle); }
};

// Pumps this thread's messages until the child has ended; its exit status.
int PumpUntilExited(ChildProcess& child) {
    for (;;) {
        // Wait(0) only polls. Blocking here would stall a child that is itself waiting for an
        // answer from this thread's window. The loop has no limit of its own, so it relies on the
        // child ending.
        if (const auto status = child.Wait(0)) return *status;
        platform::PumpMessages();
        platform::SleepMs(1);
    }
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself, so a dangling link would still count as existing. Any
    // failure, not just a missing file, reads as absent.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST_F(Endpoints, CopyDataReachesAnotherProcessIntactAndItsAnswerComesBack) {
    // The 4 matches the requests that get through below: three copy-data and one activation. The
    // oversized one is refused on this side and does not count.
    ChildProcess peer(Peer({"publish", "KELVARO_BASE_CLASS", "KELVARO", "4"}));
    // The search must not start before the peer has published, and its "ready" line is the signal
    // for that.
    ASSERT_TRUE(peer.WaitForOutput("ready", false)) << peer.Stdout() << peer.Stderr();

    // The title is an optional filter: with or without it the same window must be found, while a
    // wrong title or another class finds nothing.
    const auto byTitle = platform::FindPublishedWindow("KELVARO_BASE_CLASS", std::string("KELVARO"));
    const auto byClass = platform::FindPublishedWindow("KELVARO_BASE_CLASS");
    ASSERT_TRUE(byTitle);
    ASSERT_TRUE(byClass);
    EXPECT_EQ(byTitle->socketPath, byClass->socketPath);
    EXPECT_FALSE(platform::FindPublishedWindow("KELVARO_BASE_CLASS", std::string("OTHER")));
    EXPECT_FALSE(platform::FindPublishedWindow("KELVARO_SHELL_CLASS"));

    // Holds each byte value once, zero included, so any handling of the payload as text would
    // show.
    std::vector<std::uint8_t> everyByte(256);
    for (int i = 0; i < 256; ++i) everyByte[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> biggest(platform::kMaxCopyDataSize);
    // i * 7 alone repeats every 256 bytes, which would make all 4096-byte blocks identical. Adding
    // i >> 12 shifts each block by one: byte 0 is 0, byte 4096 is 28672 + 1, stored as 1. Lost or
    // swapped blocks therefore change the hash.
    for (std::size_t i = 0; i < biggest.size(); ++i) biggest[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
    const std::vector<std::uint8_t> none;
    // One byte over the limit, paired with biggest, which is exactly at it.
    const std::vector<std::uint8_t> tooBig(platform::kMaxCopyDataSize + 1, 0x55);

    EXPECT_EQ(platform::SendCopyData(*byTitle, 0xF11E, everyByte, kPatient), PeerAnswer(0xF11E, 256));
    EXPECT_EQ(platform::SendCopyData(*byTitle, 0xC0AD, none, kPatient), PeerAnswer(0xC0AD, 0));
    EXPECT_FALSE(platform::SendCopyData(*byTitle, 1, tooBig, kPatient));  // refused, never sent
    // Sent straight after the refusal, so it also shows that the refused request left the target
    // usable. With all code bits set the answer is negative as a signed 64-bit value, and must
    // still count as an answer and not as a failure.
    EXPECT_EQ(platform::SendCopyData(*byTitle, 0xFFFFFFFF, biggest, kPatient), PeerAnswer(0xFFFFFFFF, biggest.size()));
    EXPECT_TRUE(platform::RequestActivate(*byTitle, kPatient));

    // The exit is awaited before the output is compared, so that every line the peer prints is in
    // it.
    ASSERT_EQ(peer.Wait(), 0);
    EXPECT_EQ(peer.Stdout(), "ready\n" + PeerLine(0xF11E, everyByte) + PeerLine(0xC0AD, none) +
                                 PeerLine(0xFFFFFFFF, biggest) + "activate\n");
    // The peer destroyed its window on the way out: the name is gone with it.
    EXPECT_FALSE(platform::FindPublishedWindow("KELVARO_BASE_CLASS"));
    EXPECT_FALSE(Exists(byTitle->socketPath));
    // byTitle is a result from before the peer ended; holding on to it does not keep the window
    // reachable, and a send to it reports no answer.
    EXPECT_FALSE(platform::SendCopyData(*byTitle, 1, everyByte, kPatient));
}

TEST_F(Endpoints, AnotherProcessReachesOurWindowWhileWePump) {
    ReceivingWindow window;
    ASSERT_TRUE(platform::PublishWindow(window.handle, "KELVARO_BASE_CLASS", "KELVARO"));
    ChildProcess sender(Peer({"send", "KELVARO_BASE_CLASS", "-", "61726", "00ff00e6"}));
    // The sender blocks on our answer, so this thread has to pump until the child has ended.
    ASSERT_EQ(PumpUntilExited(sender), 0) << sender.Stdout();
    EXPECT_EQ(sender.Stdout(), "result 61727\n");
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].code, 61726u);
    // The zero bytes at the start and in the middle must not end the payload early.
    EXPECT_EQ(window.received[0].bytes, (std::vector<std::uint8_t>{0x00, 0xFF, 0x00, 0xE6}));
}

TEST_F(Endpoints, SendsWithinTheProcessDoNotDeadlock) {
    ReceivingWindow window;
    ASSERT_TRUE(platform::PublishWindow(window.handle, "KELVARO_BASE_CLASS", "KELVARO"));
    const auto target = platform::FindPublishedWindow("KELVARO_BASE_CLASS");
    ASSERT_TRUE(target);
    const std::vector<std::uint8_t> bytes{1, 2, 3};

    // From the window's own thread: delivered directly, at once.
    EXPECT_EQ(platform::SendCopyData(*target, 10, bytes, kPatient), 11);
    EXPECT_TRUE(platform::RequestActivate(*target, kPatient));
    // Nothing has been pumped up to here, so these counts show that both requests ran inside the
    // calls themselves.
    EXPECT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.activations, 1);

    // From another thread: through the socket, answered when this thread pumps.
    std::atomic<bool> done{false};
    // A plain optional written by the worker. It is read only after join, which is what makes the
    // access free of a race; the atomic flag just ends the loop.
    std::optional<std::intptr_t> fromWorker;
    std::thread worker([&] {
        fromWorker = platform::SendCopyData(*target, 20, bytes, kPatient);
        done = true;
    });
    // Joining first would hang: the worker waits for an answer that the window can give only while
    // this thread pumps.
    while (!done) {
        platform::PumpMessages();
        platform::SleepMs(1);
    }
    worker.join();
    EXPECT_EQ(fromWorker, 21);
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[1].bytes, bytes);
}

TEST_F(Endpoints, AnyClassAndTitleTextWorksAndStaysInTheFolder) {
    // Names that cannot serve as file names unchanged: path separators and parent steps, non-ASCII
    // text, 500 characters where a Linux file name commonly holds 255 bytes, and an empty title.
    const std::pair<std::string, std::string> names[] = {
        {"a/b", "../../escape"},
        {"播放器", "标题 with spaces"},
        {std::string(200, 'C'), std::string(300, 't')},
        {"KELVARO_SHELL_CLASS", ""},
    };
    for (const auto& [className, title] : names) {
        SCOPED_TRACE(className.substr(0, 20) + " / " + title.substr(0, 20));
        // Local to the loop body, so each window and its name are gone before the next pair is
        // tried.
        ReceivingWindow window;
        ASSERT_TRUE(platform::PublishWindow(window.handle, className, title));
        const auto exact = platform::FindPublishedWindow(className, title);
        const auto anyTitle = platform::FindPublishedWindow(className);
        ASSERT_TRUE(exact);
        ASSERT_TRUE(anyTitle);
        EXPECT_EQ(exact->socketPath, anyTitle->socketPath);
        EXPECT_TRUE(exact->socketPath.starts_with(Folder()));
        // Searching from just past the folder prefix finds no further slash, so the socket lies
        // directly in the folder and not in a sub-folder or outside it.
        EXPECT_EQ(exact->socketPath.find('/', Folder().size()), std::string::npos);
        EXPECT_FALSE(platform::FindPublishedWindow(className + "x"));
        // For the long pair this differs only in the 301st character of the title, so a name
        // shortened by mere cutting would match by mistake.
        EXPECT_FALSE(platform::FindPublishedWindow(className, title + "x"));
    }
}

TEST_F(Endpoints, AStaleSocketIsSkippedWhenSearchingAndReplacedWhenPublishing) {
    // Declared outside the block because the path is still needed after the peer object is gone.
    std::string socketPath;
    {
        ChildProcess peer(Peer({"publish", "KELVARO_BASE_CLASS", "KELVARO", "1"}));
        ASSERT_TRUE(peer.WaitForOutput("ready", false));
        const auto live = platform::FindPublishedWindow("KELVARO_BASE_CLASS");
        ASSERT_TRUE(live);
        socketPath = live->socketPath;
        peer.Signal(SIGKILL);  // leaves its socket file behind
        // Waits for the killed process to be gone, so the kernel has closed its listening socket
        // before the search below.
        peer.Wait();
    }
    // Guards the premise: the file is there with nobody listening behind it, so its existence
    // alone must not count as a window.
    ASSERT_TRUE(Exists(socketPath));
    EXPECT_FALSE(platform::FindPublishedWindow("KELVARO_BASE_CLASS"));
    EXPECT_FALSE(platform::FindPublishedWindow("KELVARO_BASE_CLASS", std::string("KELVARO")));

    ReceivingWindow window;
    ASSERT_TRUE(platform::PublishWindow(window.handle, "KELVARO_BASE_CLASS", "KELVARO"));
    const auto found = platform::FindPublishedWindow("KELVARO_BASE_CLASS");
    ASSERT_TRUE(found);
    // The answer 4 + 1 comes from our window's handler, so the name now leads to the new window
    // and not to the dead peer's socket.
    EXPECT_EQ(platform::SendCopyData(*found, 4, std::vector<std::uint8_t>{9}, kPatient), 5);
}

TEST_F(Endpoints, ALiveNameCannotBeTaken) {
    ChildProcess peer(Peer({"publish", "KELVARO_BASE_CLASS", "KELVARO", "1"}));
    ASSERT_TRUE(peer.WaitForOutput("ready", false));
    // Two windows of the same process: a name is held by one window, not shared by the whole
    // process.
    ReceivingWindow first, second;
    EXPECT_FALSE(platform::PublishWindow(first.handle, "KELVARO_BASE_CLASS", "KELVARO"));  // the peer's

    // The refused attempt above must not spoil the window for publishing under a free name.
    ASSERT_TRUE(platform::PublishWindow(first.handle, "KELVARO_BASE_CLASS", "MINE"));
    EXPECT_FALSE(platform::PublishWindow(second.handle, "KELVARO_BASE_CLASS", "MINE"));
    EXPECT_TRUE(platform::PublishWindow(first.handle, "KELVARO_BASE_CLASS", "MINE"));  // already its own

    // Publishing under a new name withdraws the old one.
    const std::string old = Folder() + "KELVARO_BASE_CLASS~MINE.sock";
    // Checked before the rename, so that the absence tested after it cannot come from a wrongly
    // spelled path. The test depends on the form class~title.sock for plain names.
    ASSERT_TRUE(Exists(old));
    ASSERT_TRUE(platform::PublishWindow(first.handle, "KELVARO_BASE_CLASS", "RENAMED"));
    EXPECT_FALSE(Exists(old));
    // The same call was refused while first held the name; it succeeds now because the rename
    // released it.
    EXPECT_TRUE(platform::PublishWindow(second.handle, "KELVARO_BASE_CLASS", "MINE"));
}

TEST_F(Endpoints, UnpublishingOrDestroyingRemovesTheName) {
    ReceivingWindow window;
    ASSERT_TRUE(platform::PublishWindow(window.handle, "KELVARO_BASE_CLASS", "KELVARO"));
    const auto target = platform::FindPublishedWindow("KELVARO_BASE_CLASS");
    ASSERT_TRUE(target);
    ASSERT_TRUE(Exists(target->socketPath));
    platform::UnpublishWindow(window.handle);
    EXPECT_FALSE(Exists(target->socketPath));
    EXPECT_FALSE(platform::FindPublishedWindow("KELVARO_BASE_CLASS"));
    // The earlier search result has gone stale, although the window itself is still alive, as the
    // next check shows.
    EXPECT_FALSE(platform::SendCopyData(*target, 1, std::vector<std::uint8_t>{}, kPatient));
    EXPECT_TRUE(platform::IsWindowAlive(window.handle));

    ASSERT_TRUE(platform::PublishWindow(window.handle, "KELVARO_BASE_CLASS", "KELVARO"));
    // Publishing again under the same class and title gives the same path, so the old target can
    // be used to check the file.
    ASSERT_TRUE(Exists(target->socketPath));
    platform::DestroyMessageWindow(window.handle);
    EXPECT_FALSE(Exists(target->socketPath));
    EXPECT_FALSE(platform::PublishWindow(window.handle, "KELVARO_BASE_CLASS", "KELVARO"));  // gone
    // An empty payload would still have added an entry, so this proves that the send after
    // unpublishing was not delivered.
    EXPECT_TRUE(window.received.empty());
}

TEST_F(Endpoints, APeerThatNeverAnswersGivesNothingAfterTheTimeOut) {
    ChildProcess peer(Peer({"publish", "KELVARO_BASE_CLASS", "KELVARO", "1", "--no-pump"}));
    ASSERT_TRUE(peer.WaitForOutput("ready", false));
    const auto target = platform::FindPublishedWindow("KELVARO_BASE_CLASS");
    ASSERT_TRUE(target);
    // A short limit in place of kPatient, because here the wait is expected to run out. The peer
    // has published and so can be found, but it does not pump.
    EXPECT_FALSE(platform::SendCopyData(*target, 1, std::vector<std::uint8_t>{1}, 200));
    EXPECT_FALSE(platform::RequestActivate(*target, 200));
    // Neither request was handled late: the peer has printed nothing since "ready".
    EXPECT_EQ(peer.Stdout(), "ready\n");
}

TEST_F(Endpoints, APeerOfAnotherUserIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    ReceivingWindow window;
    ASSERT_TRUE(platform::PublishWindow(window.handle, "KELVARO_BASE_CLASS", "KELVARO"));
    const auto target = platform::FindPublishedWindow("KELVARO_BASE_CLASS");
    ASSERT_TRUE(target);
    // Open the way to the socket for the other user for the length of the test, so that only the
    // endpoint's own check stands between it and the window.
    ASSERT_EQ(::chmod(runtime_.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(Folder().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(target->socketPath.c_str(), 0777), 0);

    ChildProcess intruder(Peer({"raw-as-user", "65534", target->socketPath, "61726", "41424344"}));
    // Pumps while the peer tries, so a request that got past the check would reach the window and
    // be recorded.
    const int status = PumpUntilExited(intruder);
    // Let anything the listener might have queued run before looking.
    for (int i = 0; i < 10; ++i) platform::PumpMessages();
    ::chmod(Folder().c_str(), 0700);
    ::chmod(runtime_.path().c_str(), 0700);
    // Tested only after the modes are put back, because GTEST_SKIP leaves the function at once.
    if (status == 5) GTEST_SKIP() << "cannot switch to user 65534 here";
    EXPECT_EQ(status, 6) << intruder.Stdout();
    EXPECT_EQ(intruder.Stdout(), "refused\n");
    EXPECT_TRUE(window.received.empty());

    // Our own user still gets through.
    EXPECT_EQ(platform::SendCopyData(*target, 2, std::vector<std::uint8_t>{}, kPatient), 3);
}

TEST_F(Endpoints, PeersThatConnectAndSendNothingDoNotHoldBackARequest) {
    ReceivingWindow window;
    ASSERT_TRUE(platform::PublishWindow(window.handle, "KELVARO_BASE_CLASS", "KELVARO"));
    const auto target = platform::FindPublishedWindow("KELVARO_BASE_CLASS");
    ASSERT_TRUE(target);
    // Keeps the connections open until the test ends; dropping the descriptors would turn the idle
    // peers into closed ones.
    std::vector<platform::UniqueFd> idle;
    for (int i = 0; i < 20; ++i) {
        platform::ConnectStatus status;
        idle.push_back(platform::ConnectUnixSocket(target->socketPath, kPatient, &status));
        ASSERT_EQ(status, platform::ConnectStatus::Connected) << i;
    }

    std::atomic<bool> done{false};
    std::optional<std::intptr_t> answer;
    std::thread sender([&] {
        answer = platform::SendCopyData(*target, 7, std::vector<std::uint8_t>{1}, kPatient);
        done = true;
    });
    while (!done) {
        platform::PumpMessages();
        platform::SleepMs(1);
    }
    sender.join();
    EXPECT_EQ(answer, 8);

    // It got through while the newest idle peers were still connected: a listener that serves
    // one connection after the other would only have come to it once they had all timed out.
    for (std::size_t i = idle.size() - 8; i < idle.size(); ++i) {
        // Looks at the last 8 of 20, indices 12 to 19. The older twelve may have been closed
        // meanwhile without failing the test.
        pollfd closed = {idle[i].Get(), POLLIN, 0};
        // A zero timeout makes this a pure look. If the other end had closed, the socket would
        // count as readable and poll would return 1; 0 means still open and silent.
        EXPECT_EQ(::poll(&closed, 1, 0), 0) << "idle peer " << i << " was closed";
    }
}
