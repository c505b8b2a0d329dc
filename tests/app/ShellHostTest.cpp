#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppIdentity.h"
#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "app/hub/CopyDataIds.h"
#include "app/hub/CopyDataText.h"
#include "app/shell/ShellApp.h"
#include "app/shell/ShellHost.h"
#include "app/shell/ShellMessages.h"
#include "app/shell/ShellNowPlaying.h"
#include "app/shell/ShellProtocol.h"
#include "app/shell/ShellWindow.h"
#include "app/startup/SingleInstance.h"
#include "core/services/AppMessages.h"
#include "gui/toolkit/GuiLoop.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Endpoints.h"
#include "platform/Messages.h"
#include "platform/UnixSocket.h"
#include "tests/gui/MessageDialogAnswerer.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// Positive in 64 bits. A refusal cut to 32 bits and sign-extended would arrive as -2147483647 and
// not compare equal.
constexpr std::int64_t kError = 2147483649;  // 0x80000001 as it travels

// Records what the protocol asks of the player.
class FakePlayer final : public ShellPlayer {
public:
    void Play() override { calls.push_back("play"); }
    void Pause() override { calls.push_back("pause"); }
    void Previous() override { calls.push_back("previous"); }
    void Next() override { calls.push_back("next"); }
    std::int64_t DurationMs() override { return duration; }
    std::int64_t PositionMs() override { return position; }
    float Volume() override { return volume; }
    void SetVolume(float v) override { volume = v; }
    bool IsMuted() override { return muted; }
    void SetMute(bool on) override { muted = on; }
    bool IsPlayingOrStarting() override { return playing; }
    // Accepts any id it is given, so a refused play request in these tests was refused by the
    // protocol code before it got here.
    bool PlayTrackId(std::u16string_view id) override {
        played.emplace_back(id);
        return true;
    }

    // One list for all four transport calls, so a test can check their order as well as their
    // number.
    std::vector<std::string> calls;
    std::vector<std::u16string> played;
    std::int64_t duration = 0, position = 0;
    float volume = 1.0f;
    bool muted = false, playing = false;
};

TEST(ShellProtocol, EveryCommandRowAnswersAsTheHostExpects) {
    FakePlayer player;
    for (std::uint64_t command : {SHELLAPP_PLAY, SHELLAPP_PAUSE, SHELLAPP_PREVIOUS, SHELLAPP_NEXT})
        EXPECT_EQ(AnswerShellCommand(player, command, 0), 1);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"play", "pause", "previous", "next"}));

    struct Case {
        std::int64_t duration, position;
        std::int64_t wantDuration, wantPosition;
    } times[] = {{-1, -5, 0, 0}, {0, 0, 0, 0}, {215000, 1234, 215000, 1234}, {5000000000, 1, 5000000000, 1}};
    // A negative time, meaning none is known to the player, is answered as 0. 5000000000 does not
    // fit in 32 bits and has to come through whole.
    for (const Case& c : times) {
        player.duration = c.duration;
        player.position = c.position;
        EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_GET_DURATION, 0), c.wantDuration);
        EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_GET_POSITION, 0), c.wantPosition);
    }

    // The volume: 0 to 100 sets it; anything else is refused and changes nothing.
    struct Volume {
        // The rows build on each other, because the player keeps its volume between them: after 50
        // is set, the refused 101 and -1 must still read 50. 1 << 32 would be a valid 0 if only
        // the low 32 bits were checked, so its refusal and the unchanged 29 show that the full
        // value is tested. 29 also checks rounding, since 0.29 has no exact float.
        std::int64_t set;
        std::int64_t answer;
        std::int64_t read;
    } volumes[] = {{50, 1, 50},
                   {101, kError, 50},
                   {-1, kError, 50},
                   {0, 1, 0},
                   {100, 1, 100},
                   {29, 1, 29},
                   {std::int64_t{1} << 32, kError, 29}};
    for (const Volume& v : volumes) {
        EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_SET_VOLUME, v.set), v.answer) << v.set;
        EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_GET_VOLUME, 0), v.read) << v.set;
    }
    player.volume = 0.5f;
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_GET_VOLUME, 0), 50);

    // Any value but 0 mutes, and the state reads back as 1, not as the 7 that was sent.
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_SET_MUTE, 7), 1);
    EXPECT_TRUE(player.muted);
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_GET_MUTE, 0), 1);
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_SET_MUTE, 0), 1);
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_GET_MUTE, 0), 0);
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_IS_PLAYING, 0), 0);
    player.playing = true;
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_IS_PLAYING, 0), 1);

    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_PING, 41), 42);
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_PING, 0x7FFFFFFF), 0x80000000) << "no 32-bit wrap";
    // Answered with 0 rather than kError, which in these tests stands for a known request whose
    // argument was refused.
    EXPECT_EQ(AnswerShellCommand(player, SHELLAPP_ATTACHED, 1), 0) << "not a command the host gives";
    EXPECT_EQ(AnswerShellCommand(player, 0x1000000C, 1), 0);
}

// The id must be a JSON string, with no conversion from a number or a list, and must also look
// like a track id: "al1" and "tr/../x" are well-formed strings and still refused. Extra members
// such as "name" are ignored.
TEST(ShellProtocol, APlayRequestNeedsAnObjectWithAStringTrackId) {
    struct Case {
        std::string text;
        std::int64_t answer;
    } cases[] = {
        {R"({"id": "tr42"})", 1},
        {R"({"id": "tr43", "name": "extra"})", 1},
        {R"({"id": 5})", kError},
        {R"({"id": ["tr1"]})", kError},
        {R"({"name": "tr1"})", kError},
        {R"(["tr1"])", kError},
        {"not json", kError},
        {R"({"id": "tr1")", kError},
        {R"({"id": "al1"})", kError},
        {R"({"id": "tr/../x"})", kError},
        {"", kError},
    };
    // A new player for each case, so the count of played tracks is 0 or 1 for that case alone.
    for (const Case& c : cases) {
        FakePlayer player;
        EXPECT_EQ(AnswerPlayTrackRequest(player, c.text.data(), c.text.size()), c.answer) << c.text;
        EXPECT_EQ(player.played.size(), c.answer == 1 ? 1u : 0u) << c.text;
    }
    // Only the block's own bytes are read: what follows it in memory is no part of the request.
    const std::string block = R"({"id": "tr7"}{"id": "tr8"})";
    FakePlayer player;
    // 13 bytes is exactly {"id": "tr7"}. Reading on to the end of the string would meet a second
    // object and take in tr8, or fail as malformed JSON.
    EXPECT_EQ(AnswerPlayTrackRequest(player, block.data(), 13), 1);
    EXPECT_EQ(player.played, std::vector<std::u16string>{u"tr7"});
}

// The number must fill the rest of the argument and fit in 64 bits: 18446744073709551615 is the
// largest accepted and one more is refused instead of wrapping to 0. Zero is refused as well, so a
// parsed host is never 0.
TEST(ShellProtocol, TheHostNumberFollowsTheSwitch) {
    struct Case {
        std::u16string text;
        std::optional<std::uint64_t> host;
    } cases[] = {
        {u"/shellapp=1234", 1234},
        {u"/SHELLAPP=1234", 1234},
        {u"/ShellApp=18446744073709551615", UINT64_MAX},
        {u"/shellapp=18446744073709551616", std::nullopt},
        {u"/shellapp=0", std::nullopt},
        {u"/shellapp=", std::nullopt},
        {u"/shellapp=abc", std::nullopt},
        {u"/shellapp=12x", std::nullopt},
        {u"/shellapp=-5", std::nullopt},
    };
    // Each text counts as the switch even when its number is unusable. Recognising the switch and
    // reading its number are separate steps, so "/shellapp=abc" is a request without a host and
    // not some other argument.
    for (const Case& c : cases) {
        EXPECT_TRUE(IsShellAppArgument(c.text));
        EXPECT_EQ(ParseShellHostNumber(c.text), c.host);
    }
}

// The expected text fixes the exact bytes: keys in alphabetical order, no spaces, Chinese left as
// UTF-8 and quotes escaped.
TEST(ShellProtocol, TheNowPlayingReportIsCompactJson) {
    NowPlaying now;
    now.track.track.name = u"标题 \"T\"";
    now.artistText = u"A / B";
    now.track.album.name = u"专辑";
    now.track.duration = 215000;
    EXPECT_EQ(MakeNowPlayingReport(now, 0),
              "{\"album\":\"专辑\",\"artist\":\"A / B\",\"duration\":215000,\"title\":\"标题 \\\"T\\\"\"}");
    // With no duration in the track, the second argument is reported instead: 3456 here, while the
    // 0 passed above did not replace 215000.
    now.track.duration = 0;
    EXPECT_NE(MakeNowPlayingReport(now, 3456).find("\"duration\":3456"), std::string::npos);
}

// A host application of this process: a window on a thread of its own, published as the host's
// endpoint, that records what the player sends and answers pings as told.
class HostStandIn {
public:
    // Answer returns the ping's number plus one, Wrong returns it unchanged. Never stops the
    // pumping altogether, so such a host records no messages at all and a test must not wait for
    // any.
    enum class Pings { Answer, Wrong, Never };

    explicit HostStandIn(std::uint64_t number, Pings pings = Pings::Answer) : pings_(pings) {
        std::promise<void> ready;
        // The window is created, pumped and destroyed on this one thread, so the host can reply
        // while the test thread is blocked waiting for it.
        thread_ = std::thread([this, number, &ready] {
            window_ = platform::CreateMessageWindow(
                [this](platform::WindowHandle, std::uint32_t m, std::uintptr_t,
                       std::intptr_t lp) -> std::intptr_t { return Receive(m, lp); });
            platform::PublishWindow(window_, kShellHostClass, std::to_string(number));
            ready.set_value();
            while (!stop_) {
                if (pings_ != Pings::Never) platform::PumpMessages();
                platform::SleepMs(1);
            }
            platform::DestroyMessageWindow(window_);
        });
        // Returns only once the window is published, so an AttachShellHost that follows can find
        // it by its number.
        ready.get_future().wait();
    }
    ~HostStandIn() {
        // The join must come before the members go, because the thread uses the lock and both
        // lists until it ends.
        stop_ = true;
        thread_.join();
    }

    struct Message {
        std::uint64_t wParam;
        std::int64_t lParam;
    };
    std::vector<Message> Messages() {
        // Hands out a copy under the lock, since the host thread may append while the test is
        // still reading.
        std::lock_guard<std::mutex> hold(lock_);
        return messages_;
    }
    std::vector<std::string> Reports() {
        std::lock_guard<std::mutex> hold(lock_);
        return reports_;
    }
    // Waits (bounded, real time) until `count` messages are in.
    bool WaitForMessages(std::size_t count) {
        // At least ten seconds in all before it gives up, on the real clock, as the test clock may
        // be standing still.
        for (int i = 0; i < 10000; ++i) {
            if (Messages().size() >= count) return true;
            platform::SleepMs(1);
        }
        return false;
    }

private:
    // Runs on the host thread. For a remote message lp points to a record that holds the real
    // message number and its 64-bit parameters, so those are read from there.
    std::intptr_t Receive(std::uint32_t m, std::intptr_t lp) {
        std::lock_guard<std::mutex> hold(lock_);
        if (m == platform::WM_REMOTE_MESSAGE) {
            const auto* record = reinterpret_cast<const platform::RemoteMessageRecord*>(lp);
            if (record->message != WM_SHELLAPP) return 0;
            messages_.push_back({record->wParam, record->lParam});
            // A ping of 41 is answered 42 by a good host and 41 by a wrong one. It is recorded in
            // both cases.
            if (record->wParam == SHELLAPP_PING)
                return pings_ == Pings::Answer ? record->lParam + 1 : record->lParam;
            return 0;
        }
        if (m == platform::WM_COPYDATA) {
            const auto* record = reinterpret_cast<const platform::CopyDataRecord*>(lp);
            // Copied by size and not up to a zero, so a terminating zero that was sent stays
            // visible in the stored report.
            if (record->code == COPYDATA_NOW_PLAYING)
                reports_.emplace_back(static_cast<const char*>(record->data), record->size);
            return 1;
        }
        return 0;
    }

    Pings pings_;
    std::atomic<bool> stop_{false};
    platform::WindowHandle window_ = platform::kNoWindow;
    std::mutex lock_;
    std::vector<Message> messages_;
    std::vector<std::string> reports_;
    std::thread thread_;
};

// Sends a window message to the shell window from another thread while this one, the UI thread,
// pumps; the answer that came back over the endpoint.
std::optional<std::int64_t> SendToShell(std::uint64_t wParam, std::int64_t lParam) {
    const auto shell = platform::FindPublishedWindow(kShellWindowClass);
    // Nothing comes back for two reasons: no shell window is published, or one is but the send got
    // no answer.
    if (!shell) return std::nullopt;
    // The send needs a thread of its own because it blocks until the shell window replies, and
    // that window is served by the pumping below. Sending from here would wait on itself until the
    // time-out.
    auto answer = std::async(std::launch::async, [&] {
        return platform::SendWindowMessage(*shell, WM_SHELLAPP, wParam, lParam, 60000);
    });
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        platform::PumpMessages();
    return answer.get();
}

// The same scheme as SendToShell, for a block of bytes. The references captured by the sender stay
// valid because the result is collected before returning.
std::optional<std::intptr_t> CopyDataToShell(std::uint32_t code, const std::vector<std::uint8_t>& bytes) {
    const auto shell = platform::FindPublishedWindow(kShellWindowClass);
    if (!shell) return std::nullopt;
    auto answer =
        std::async(std::launch::async, [&] { return platform::SendCopyData(*shell, code, bytes, 60000); });
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        platform::PumpMessages();
    return answer.get();
}

// The real user id plus one can never equal the id of this process's user, so every peer looks
// foreign. A failed lookup stays a failure.
std::optional<std::uint32_t> AnotherUser(int fd) {
    const auto uid = platform::PeerUserId(fd);
    if (!uid) return std::nullopt;
    return *uid + 1;
}

// The shell window and its host over real endpoints in this process's own runtime folder.
class ShellHostEndpoints : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("XDG_RUNTIME_DIR", runtime_.path());
        SetShellPlayerForTesting(&player_);
        // Time stands still at now_ until a test adds to it, which makes the ping interval exact.
        // It is atomic because other threads may read the clock.
        platform::SetClockForTesting([this] { return now_.load(); });
    }
    void TearDown() override {
        // The host is forgotten while the shell window still exists, and the player pointer is
        // cleared before player_ goes with the fixture.
        ForgetShellHost();
        DestroyShellWindow();
        SetShellPlayerForTesting(nullptr);
        platform::SetClockForTesting({});
        platform::SetPeerUserIdFunctionForTesting(nullptr);
    }

    TempDir runtime_;
    ScopedEnv env_;
    FakePlayer player_;
    std::atomic<std::uint64_t> now_{1000000};
};

TEST_F(ShellHostEndpoints, AHostAttachesDrivesThePlayerAndASecondHostIsRefused) {
    HostStandIn host(77);
    AttachShellHost(77);
    ASSERT_TRUE(IsShellHostAttached());
    // The host records on its own thread, so the message has to be waited for before it is looked
    // at.
    ASSERT_TRUE(host.WaitForMessages(1));
    EXPECT_EQ(host.Messages()[0].wParam, SHELLAPP_ATTACHED);
    EXPECT_EQ(host.Messages()[0].lParam, platform::CurrentProcessId());
    const platform::WindowHandle shell = ShellWindow();
    ASSERT_NE(shell, platform::kNoWindow);

    // The protocol's answers, over the wire, in 64 bits.
    EXPECT_EQ(SendToShell(SHELLAPP_SET_VOLUME, 101), kError);
    EXPECT_EQ(SendToShell(SHELLAPP_SET_VOLUME, 50), 1);
    EXPECT_EQ(SendToShell(SHELLAPP_GET_VOLUME, 0), 50);
    EXPECT_EQ(SendToShell(SHELLAPP_PING, 41), 42);
    EXPECT_EQ(SendToShell(SHELLAPP_PLAY, 0), 1);
    const std::string request = R"({"id": "tr9"})";
    EXPECT_EQ(CopyDataToShell(COPYDATA_PLAY_TRACK_ID, {request.begin(), request.end()}), 1);
    const std::string bad = R"({"id": 5})";
    EXPECT_EQ(CopyDataToShell(COPYDATA_PLAY_TRACK_ID, {bad.begin(), bad.end()}), kError);
    // Only tr9 is here: the request with the numeric id was answered with an error and never
    // reached the player.
    EXPECT_EQ(player_.played, std::vector<std::u16string>{u"tr9"});
    EXPECT_EQ(player_.calls, std::vector<std::string>{"play"});

    // Another host is refused and the first stays; the same host again is attached again.
    HostStandIn second(78);
    AttachShellHost(78);
    ASSERT_TRUE(second.WaitForMessages(1));
    EXPECT_EQ(second.Messages()[0].wParam, SHELLAPP_REFUSED);
    EXPECT_EQ(second.Messages()[0].lParam, 1);
    EXPECT_TRUE(IsShellHostAttached());
    // A second start forwards its switch to the shell window.
    EXPECT_EQ(CopyDataToShell(COPYDATA_SHELLAPP_REQUEST, MakeCopyDataText(u"/shellapp=77")), 1);
    // Both messages of host 77 are ATTACHED. The commands above went the other way, to the shell
    // window, and leave no trace in this list.
    ASSERT_TRUE(host.WaitForMessages(2));
    EXPECT_EQ(host.Messages()[1].wParam, SHELLAPP_ATTACHED);
    EXPECT_EQ(ShellWindow(), shell) << "the same shell window";

    // A host with no endpoint is not attached.
    ForgetShellHost();
    // Host 77 had to be forgotten first, or the check below would still see it attached.
    AttachShellHost(79);
    EXPECT_FALSE(IsShellHostAttached());

    // Only WM_SHELLAPP is taken from outside.
    const auto other = std::async(std::launch::async, [] {
        // Relies on the shell window staying published after its host was forgotten.
        return platform::SendWindowMessage(*platform::FindPublishedWindow(kShellWindowClass), WM_APP_NOTIFY,
                                           NOTIFY_NOW_PLAYING_CHANGED, 1, 60000);
    });
    while (other.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        platform::PumpMessages();
    // The answer to the foreign message is not checked, only that it did not make the shell send a
    // report.
    EXPECT_EQ(host.Reports().size(), 0u);
}

TEST_F(ShellHostEndpoints, TheHostHearsOfEachNewTrack) {
    HostStandIn host(77);
    AttachShellHost(77);
    ASSERT_TRUE(IsShellHostAttached());
    OnlineTrack track;
    track.track.id = u"tr5";
    track.track.name = u"T";
    track.album.name = u"专辑";
    track.duration = 200000;
    // Set before the notifications, because the report is built from the track that is current
    // when they arrive.
    SetNowPlayingFromOnline(track);
    // The last argument tells whether the track is loaded: the 0 here must give no report, the 1
    // below gives the only one.
    platform::SendMessage(ShellWindow(), WM_APP_NOTIFY, NOTIFY_NOW_PLAYING_CHANGED, 0);
    platform::SendMessage(ShellWindow(), WM_APP_NOTIFY, NOTIFY_NOW_PLAYING_CHANGED, 1);
    ClearNowPlaying();
    // Read without waiting: the test counts on the report being recorded by the time SendMessage
    // returns.
    const std::vector<std::string> reports = host.Reports();
    ASSERT_EQ(reports.size(), 1u) << "only a track that is loaded is reported";
    // The report travels with its terminating zero counted in the size, hence the extra byte. The
    // artist is empty because the track names none.
    EXPECT_EQ(reports[0],
              std::string("{\"album\":\"专辑\",\"artist\":\"\",\"duration\":200000,\"title\":\"T\"}") + '\0');
}

TEST_F(ShellHostEndpoints, TheKeepAliveForgetsAHostThatDoesNotAnswerRight) {
    for (HostStandIn::Pings pings : {HostStandIn::Pings::Answer, HostStandIn::Pings::Wrong}) {
        HostStandIn host(77, pings);
        AttachShellHost(77);
        ASSERT_TRUE(host.WaitForMessages(1));
        // The interval counts from here: after 4999 ms nothing is sent, and one more millisecond
        // makes the full 5000.
        RestartShellPingClock();
        now_ += 4999;
        PingShellHost();
        EXPECT_EQ(host.Messages().size(), 1u) << "no ping before 5 s";
        now_ += 1;
        PingShellHost();
        ASSERT_EQ(host.Messages().size(), 2u);
        EXPECT_EQ(host.Messages()[1].wParam, SHELLAPP_PING);
        // A number below 2^30 leaves room for the host's plus one even in a signed 32-bit answer.
        EXPECT_LT(host.Messages()[1].lParam, std::int64_t{1} << 30);
        EXPECT_EQ(IsShellHostAttached(), pings == HostStandIn::Pings::Answer);
        // Leaves no host behind, so the next round's attach is a first one and not a repeat for
        // number 77.
        ForgetShellHost();
    }
}

TEST_F(ShellHostEndpoints, AHostThatNeverAnswersIsForgottenAfterTheReplyTimeOut) {
    HostStandIn host(77, HostStandIn::Pings::Never);
    AttachShellHost(77);
    // Attached although this host has not pumped once: attaching does not depend on an answer,
    // only the ping does.
    ASSERT_TRUE(IsShellHostAttached());
    RestartShellPingClock();
    now_ += 5000;
    PingShellHost();  // waits the 2 s reply time-out of the real clock, never longer
    EXPECT_FALSE(IsShellHostAttached());
}

// A second account cannot be had in a test: the peer's user id is what the injected function
// says, and every endpoint then takes the peer for another user.
TEST_F(ShellHostEndpoints, APeerOfAnotherUserIsRefusedBothWays) {
    HostStandIn host(77);
    AttachShellHost(77);
    ASSERT_TRUE(host.WaitForMessages(1));
    const auto shell = platform::FindPublishedWindow(kShellWindowClass);
    ASSERT_TRUE(shell);

    // Swapped in only now, since the attach above needs peers that count as the same user.
    platform::SetPeerUserIdFunctionForTesting(AnotherUser);
    EXPECT_EQ(SendToShell(SHELLAPP_SET_VOLUME, 10), std::nullopt);
    EXPECT_EQ(player_.volume, 1.0f) << "nothing of the other user's reached the player";
    RestartShellPingClock();
    now_ += 5000;
    PingShellHost();
    EXPECT_FALSE(IsShellHostAttached()) << "a host endpoint of another user is no host";
    // Still just the ATTACHED from before the switch: the ping was not delivered to the other
    // user's endpoint.
    EXPECT_EQ(host.Messages().size(), 1u);
}

// While the windows are up the user decides; the windowed run ends only when they agree.
class ShellRequestWhileWindowed : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        env_.Set("XDG_RUNTIME_DIR", runtime_.path());
        ASSERT_TRUE(AppMessageWindow::Create());
    }
    void TearDown() override {
        ForgetShellHost();
        DestroyShellWindow();
        AppMessageWindow::Destroy();
        FakeDesktopTest::TearDown();
    }

    TempDir runtime_;
    ScopedEnv env_;
};

TEST_F(ShellRequestWhileWindowed, TheUserIsAskedAndOnlyOkAttaches) {
    HostStandIn host(77);
    {
        MessageDialogAnswerer cancel(1);
        bool bracketOpen = false;
        // Sampled from inside the dialog, because by the time the request returns the bracket is
        // closed again.
        cancel.beforeAnswer = [&] { bracketOpen = IsModalBracketOpen(); };
        HandleShellAppRequest(u"/shellapp=77");
        ASSERT_EQ(cancel.shown.size(), 1u);
        EXPECT_TRUE(bracketOpen) << "the player windows are disabled while the question is up";
        EXPECT_FALSE(IsModalBracketOpen());
        EXPECT_EQ(cancel.shown[0],
                  std::vector<std::u16string>{u"有一个应用希望 KELVARO 进入后台播放服务, 按 [确定] 允许"});
    }
    // Declining changes nothing: no host, no shell window, and the windowed loop keeps running.
    EXPECT_FALSE(IsShellHostAttached());
    EXPECT_TRUE(Gui::IsRunning());
    EXPECT_EQ(ShellWindow(), platform::kNoWindow);

    {
        MessageDialogAnswerer none(1);
        HandleShellAppRequest(u"/shellapp=0");
        HandleShellAppRequest(u"/shellapp=x1");
        HandleShellAppRequest(u"/open=77");
        // Gives a question that was merely queued the chance to appear before the list is checked.
        platform::PumpMessages();
        EXPECT_TRUE(none.shown.empty()) << "no question for a request without a host";
    }

    // The second argument makes it answer OK, where the one above declined.
    MessageDialogAnswerer ok(1, true);
    HandleShellAppRequest(u"/SHELLAPP=77");
    ASSERT_EQ(ok.shown.size(), 1u);
    EXPECT_TRUE(IsShellHostAttached());
    EXPECT_NE(ShellWindow(), platform::kNoWindow);
    EXPECT_FALSE(Gui::IsRunning()) << "the windowed run's loop ends";
    // The host hears of the attach only after consent. The declined request sent it nothing, so
    // ATTACHED is its first message.
    ASSERT_TRUE(host.WaitForMessages(1));
    EXPECT_EQ(host.Messages()[0].wParam, SHELLAPP_ATTACHED);
}

}  // namespace
