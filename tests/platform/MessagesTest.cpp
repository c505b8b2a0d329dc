/*
 * Exercises the window message queue: posts, sends, timers, destruction and waiting, on one thread
 * and between threads. Most tests make a RecordingWindow, give it messages and compare its log
 * with the exact sequence expected once the owning thread has pumped. The timer tests run on a
 * clock they advance themselves, while the waiting tests use real time and real threads. Results
 * that a worker stores in plain variables are read only after it has been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "tests/support/OffscreenGui.h"

namespace {

using platform::WindowHandle;

// A window whose procedure records what it receives, as "message:wParam".
struct RecordingWindow {
    std::vector<std::string> log;
    // Optional reaction to a message; its return value becomes the answer to a send. While it is
    // empty the procedure answers 0.
    std::function<std::intptr_t(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t)> extra;
    WindowHandle handle = platform::kNoWindow;

    // The procedure captures this, so the object must stay where it was constructed: a copy would
    // share the handle, but messages would still be logged in the first object.
    RecordingWindow() {
        handle = platform::CreateMessageWindow([this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
            // Logged before extra runs, so a message sent from inside extra stands after the one
            // that caused it.
            log.push_back(std::to_string(m) + ":" + std::to_string(wp));
            return extra ? extra(w, m, wp, lp) : 0;
        });
    }
    // Runs before log and extra are destroyed, so the procedure cannot be called on dead members.
    // Some tests have already destroyed the window by then, so a second destroy of the same handle
    // has to be harmless.
    ~RecordingWindow() { platform::DestroyMessageWindow(handle); }
};

constexpr std::uint32_t kMsg = platform::WM_USER + 1;

// Pumps until done() holds (a hang is caught by the test run's time-out).
template <typename Done>
bool PumpUntil(Done done) {
    // The condition is tested first, so nothing is pumped when it already holds.
    while (!done()) {
        platform::PumpMessages();
        std::this_thread::yield();
    }
    // The only value ever returned; it lets the call stand inside ASSERT_TRUE.
    return true;
}

}  // namespace

TEST(Messages, PostedMessagesArriveInOrderOnlyWhenPumped) {
    RecordingWindow window;
    for (std::uintptr_t i = 0; i < 5; ++i) EXPECT_TRUE(platform::PostMessage(window.handle, kMsg, i, 0));
    // Posting only queues, even on the window's own thread.
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(platform::HasPendingMessages());
    platform::PumpMessages();
    const std::string m = std::to_string(kMsg);
    EXPECT_EQ(window.log, (std::vector<std::string>{m + ":0", m + ":1", m + ":2", m + ":3", m + ":4"}));
    EXPECT_FALSE(platform::HasPendingMessages());
}

TEST(Messages, DestroyedWindowRefusesAndDropsMessages) {
    int calls = 0;
    const WindowHandle window = platform::CreateMessageWindow([&](WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) {
        ++calls;
        return std::intptr_t{1};
    });
    // A message and a timer are both outstanding when the window is destroyed; neither may reach
    // the procedure, so calls is still 0 after the pump.
    ASSERT_TRUE(platform::PostMessage(window, kMsg, 0, 0));
    ASSERT_TRUE(platform::SetTimer(window, 1, 1));
    platform::DestroyMessageWindow(window);
    EXPECT_FALSE(platform::IsWindowAlive(window));
    EXPECT_FALSE(platform::PostMessage(window, kMsg, 0, 0));
    // The procedure would have answered 1, so 0 shows that it was not asked.
    EXPECT_EQ(platform::SendMessage(window, kMsg, 0, 0), 0);
    EXPECT_FALSE(platform::SetTimer(window, 1, 1));
    platform::PumpMessages();
    EXPECT_EQ(calls, 0);
    // Handles are not reused.
    const WindowHandle next = platform::CreateMessageWindow([](WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) {
        return std::intptr_t{0};
    });
    EXPECT_NE(next, window);
    platform::DestroyMessageWindow(next);
}

TEST(Messages, PostsFromAnotherThreadKeepTheirOrder) {
    RecordingWindow window;
    constexpr int kCount = 2000;
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) platform::PostMessage(window.handle, kMsg, static_cast<std::uintptr_t>(i), 0);
    });
    // Joining first puts all 2000 posts into the queue, so a single pump has to deliver every one
    // of them in the order posted.
    worker.join();
    platform::PumpMessages();
    ASSERT_EQ(window.log.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(window.log[static_cast<std::size_t>(i)], std::to_string(kMsg) + ":" + std::to_string(i));
}

TEST(Messages, SendOnTheOwnThreadCallsAtOnce) {
    RecordingWindow window;
    window.extra = [](WindowHandle, std::uint32_t, std::uintptr_t wp, std::intptr_t lp) {
        return static_cast<std::intptr_t>(wp) + lp;
    };
    // The answer, 40 + 2, comes back without a pump, and the send leaves nothing in the queue.
    EXPECT_EQ(platform::SendMessage(window.handle, kMsg, 40, 2), 42);
    EXPECT_EQ(window.log.size(), 1u);
    EXPECT_FALSE(platform::HasPendingMessages());
}

TEST(Messages, CrossThreadSendWaitsForTheOwnerAndReturnsItsResult) {
    std::atomic<std::thread::id> ranOn{};
    RecordingWindow window;
    window.extra = [&](WindowHandle, std::uint32_t, std::uintptr_t wp, std::intptr_t) {
        // Records which thread the procedure runs on: it must be the window's owner, not the
        // sender.
        ranOn = std::this_thread::get_id();
        return static_cast<std::intptr_t>(wp) * 2;
    };
    std::atomic<bool> done{false};
    std::intptr_t result = 0;
    std::thread worker([&] {
        // A plain variable is enough here, because the test reads it only after the join.
        result = platform::SendMessage(window.handle, kMsg, 21, 0);
        done = true;
    });
    // The worker cannot finish before this thread runs the message.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(ranOn.load(), std::this_thread::get_id());
}

TEST(Messages, DestroyingTheWindowReleasesAWaitingSendWithZero) {
    int calls = 0;
    const WindowHandle window = platform::CreateMessageWindow([&](WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) {
        ++calls;
        return std::intptr_t{99};
    });
    // Neither the procedure's 99 nor the expected 0, so the final value shows what the send
    // returned.
    std::intptr_t result = -1;
    std::thread worker([&] { result = platform::SendMessage(window, kMsg, 0, 0); });
    // Wait (without pumping) until the send is queued for this thread.
    while (!platform::HasPendingMessages()) std::this_thread::yield();
    // Answers the waiting send with 0 and drops its message, so the worker can be joined although
    // this thread has not pumped.
    platform::DestroyMessageWindow(window);
    worker.join();
    EXPECT_EQ(result, 0);
    // Shows that no trace of the dropped send is left to be run later.
    platform::PumpMessages();
    EXPECT_EQ(calls, 0);
}

TEST(Messages, ThreadsSendingToEachOthersWindowsDoNotDeadlock) {
    // The worker owns window B; B's procedure sends back to this thread's window A while this
    // thread is itself waiting in a send to B.
    RecordingWindow a;
    // Set before the worker starts, because B's procedure depends on this answer.
    a.extra = [](WindowHandle, std::uint32_t, std::uintptr_t wp, std::intptr_t) { return static_cast<std::intptr_t>(wp) + 1; };
    std::atomic<WindowHandle> b{platform::kNoWindow};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // Created on the worker because the creating thread owns the window and has to run its
        // messages.
        const WindowHandle own = platform::CreateMessageWindow([&](WindowHandle, std::uint32_t, std::uintptr_t wp, std::intptr_t) {
            // Runs on the worker while this thread waits for B's answer. It can return only
            // because a thread waiting in a send still runs the sends that arrive for its own
            // windows.
            return platform::SendMessage(a.handle, kMsg, wp * 10, 0) * 2;
        });
        b = own;
        // Keeps serving B until the outer send has returned; stop is set only after that.
        while (!stop) {
            platform::PumpMessages();
            std::this_thread::yield();
        }
        platform::DestroyMessageWindow(own);
    });
    while (b.load() == platform::kNoWindow) std::this_thread::yield();
    EXPECT_EQ(platform::SendMessage(b, kMsg, 4, 0), 82);  // (4 * 10 + 1) * 2
    stop = true;
    worker.join();
    EXPECT_EQ(a.log.size(), 1u);
}

TEST(Messages, WindowsOfAThreadThatEndsAreDestroyed) {
    std::atomic<WindowHandle> window{platform::kNoWindow};
    // The thread ends without destroying its window. The join guarantees that it has ended before
    // the handle is checked.
    std::thread([&] {
        window = platform::CreateMessageWindow([](WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) {
            return std::intptr_t{1};
        });
    }).join();
    EXPECT_FALSE(platform::IsWindowAlive(window));
    EXPECT_EQ(platform::SendMessage(window, kMsg, 0, 0), 0);  // returns instead of waiting forever
}

TEST(Messages, ProceduresMayPostSendCreateAndDestroyWhileDispatched) {
    const std::string m = std::to_string(kMsg);
    RecordingWindow other;
    RecordingWindow window;
    WindowHandle created = platform::kNoWindow;
    // wParam picks the step: 1 does everything at once, 4 destroys the window itself, and other
    // values are only logged.
    window.extra = [&](WindowHandle self, std::uint32_t, std::uintptr_t wp, std::intptr_t) -> std::intptr_t {
        if (wp == 1) {
            platform::PostMessage(self, kMsg, 2, 0);       // next pump
            platform::SendMessage(self, kMsg, 3, 0);       // nested, at once
            platform::PostMessage(other.handle, kMsg, 9, 0);
            platform::DestroyMessageWindow(other.handle);  // its pending message goes with it
            created = platform::CreateMessageWindow([](WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) {
                return std::intptr_t{5};
            });
        }
        if (wp == 4) platform::DestroyMessageWindow(self);  // the rest of its queue is dropped
        return 0;
    };
    // A pump runs the posts that were queued when it began: 1 is logged, then the nested 3, while
    // the 2 posted meanwhile stays for the next pump.
    platform::PostMessage(window.handle, kMsg, 1, 0);
    platform::PumpMessages();
    EXPECT_EQ(window.log, (std::vector<std::string>{m + ":1", m + ":3"}));
    EXPECT_TRUE(platform::IsWindowAlive(created));
    EXPECT_EQ(platform::SendMessage(created, kMsg, 0, 0), 5);

    // The queue now holds 2, 4 and 5. The pump logs 2 and 4; 4 destroys the window, so 5 never
    // arrives.
    platform::PostMessage(window.handle, kMsg, 4, 0);
    platform::PostMessage(window.handle, kMsg, 5, 0);
    platform::PumpMessages();
    EXPECT_EQ(window.log, (std::vector<std::string>{m + ":1", m + ":3", m + ":2", m + ":4"}));
    EXPECT_FALSE(platform::IsWindowAlive(window.handle));
    EXPECT_TRUE(other.log.empty());
    platform::DestroyMessageWindow(created);
}

// Puts a counter in place of the platform's clock, so that due times are exact to the millisecond
// and no timer test has to sleep.
class MessageTimers : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetClockForTesting([this] { return now_.load(); });
    }
    // The installed function reads now_ through this, so it has to be taken out before the fixture
    // is destroyed.
    void TearDown() override { platform::SetClockForTesting({}); }
    // Moves the clock first and then pumps once, so whatever has come due by the new time fires
    // within the call.
    void Step(std::uint64_t ms) {
        now_ += ms;
        platform::PumpMessages();
    }

    std::atomic<std::uint64_t> now_{1000000};
};

TEST_F(MessageTimers, FireEveryIntervalOnceWhenBehindAndStopWhenKilled) {
    RecordingWindow window;
    const std::string t = std::to_string(platform::WM_TIMER);
    ASSERT_TRUE(platform::SetTimer(window.handle, 7, 40));
    // Due at exactly 40 ms: nothing at 39, the first firing one millisecond later.
    Step(39);
    EXPECT_TRUE(window.log.empty());
    Step(1);
    EXPECT_EQ(window.log, (std::vector<std::string>{t + ":7"}));
    Step(40);
    EXPECT_EQ(window.log.size(), 2u);
    Step(400);  // ten intervals behind: one WM_TIMER, then the rhythm goes on from now
    EXPECT_EQ(window.log.size(), 3u);
    // The next due time counts from the late firing, so 39 ms after it there is still nothing and
    // at 40 ms comes the fourth entry.
    Step(39);
    EXPECT_EQ(window.log.size(), 3u);
    Step(1);
    EXPECT_EQ(window.log.size(), 4u);
    platform::KillTimer(window.handle, 7);
    Step(1000);
    EXPECT_EQ(window.log.size(), 4u);
}

TEST_F(MessageTimers, SettingAnIdAgainRestartsItAndIdsAreSeparate) {
    RecordingWindow window;
    const std::string t = std::to_string(platform::WM_TIMER);
    platform::SetTimer(window.handle, 1, 100);
    platform::SetTimer(window.handle, 2, 30);
    // Timer 2, due at 30, fires once although 60 ms have passed; timer 1, due at 100, does not
    // fire yet.
    Step(60);
    platform::SetTimer(window.handle, 1, 100);  // restarted: due 100 ms from now
    // The time is now 110. Timer 1 would have fired at 100, but the restart at 60 moved it to 160,
    // so only timer 2 adds an entry.
    Step(50);
    EXPECT_EQ(window.log, (std::vector<std::string>{t + ":2", t + ":2"}));
    // At 160 timer 1 comes first although timer 2 was due earlier.
    Step(50);  // both due now; a round runs them by id
    EXPECT_EQ(window.log, (std::vector<std::string>{t + ":2", t + ":2", t + ":1", t + ":2"}));
}

TEST_F(MessageTimers, ATimerProcedureMayKillAndSetTimers) {
    RecordingWindow window;
    window.extra = [](WindowHandle self, std::uint32_t m, std::uintptr_t wp, std::intptr_t) -> std::intptr_t {
        if (m == platform::WM_TIMER && wp == 1) {
            platform::KillTimer(self, 1);
            platform::KillTimer(self, 2);  // due in the same round: must not fire any more
            platform::SetTimer(self, 3, 10);
        }
        return 0;
    };
    platform::SetTimer(window.handle, 1, 10);
    platform::SetTimer(window.handle, 2, 10);
    // Timers 1 and 2 are both due, and 1 runs first by its id, which gives it the chance to kill
    // 2.
    Step(10);
    // Timer 3 was set during the previous round, so its 10 ms end now.
    Step(10);
    const std::string t = std::to_string(platform::WM_TIMER);
    EXPECT_EQ(window.log, (std::vector<std::string>{t + ":1", t + ":3"}));
}

// A thread with nothing to do waits until something gives it some: a post or a send from another
// thread, a timer another thread sets, one of its own timers coming due; on the Qt application's
// thread inside Qt's own wait (the parameter), elsewhere on its own. No wait ends by itself here
// before an hour has passed, so a wake-up that goes astray shows as the test run's time-out.
class WaitForMessagesTest : public ::testing::TestWithParam<bool> {};

TEST_P(WaitForMessagesTest, AWaitEndsForAPostASendOrATimer) {
    // The application has to exist before the window and the first wait, so that the waiting
    // happens inside Qt's loop.
    if (GetParam()) ASSERT_TRUE(EnsureOffscreenGuiApplication());
    RecordingWindow window;
    // Loops because a wait may end without a new entry; count is the total size of the log, not
    // the number of new entries.
    const auto waitForEntries = [&](std::size_t count) {
        while (window.log.size() < count) {
            // The limit is a point in time on the platform's clock, not a duration.
            platform::WaitForMessages(platform::NowMs() + 3600 * 1000);
            platform::PumpMessages();
        }
    };
    const std::string m = std::to_string(kMsg), t = std::to_string(platform::WM_TIMER);
    const struct {
        const char* what;
        std::function<void()> give;
        std::string logged;
    } cases[] = {
        {"a post from another thread", [&] { platform::PostMessage(window.handle, kMsg, 1, 0); }, m + ":1"},
        {"a send from another thread", [&] { platform::SendMessage(window.handle, kMsg, 2, 0); }, m + ":2"},
        {"a timer set from another thread", [&] { platform::SetTimer(window.handle, 3, 30); }, t + ":3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = window.log.size();
        // Given most likely while this thread waits; given before, the wait ends at once.
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            c.give();
        });
        waitForEntries(before + 1);
        // Joined only after pumping: in the send case the other thread stays blocked until this
        // thread has run the message, so an earlier join would hang.
        other.join();
        EXPECT_EQ(window.log[before], c.logged);
        // Matters for the third case, whose timer would otherwise repeat every 30 ms and add
        // entries to the later check.
        platform::KillTimer(window.handle, 3);
    }
    platform::SetTimer(window.handle, 4, 30);
    const std::size_t before = window.log.size();
    waitForEntries(before + 1);
    EXPECT_EQ(window.log[before], t + ":4");
}

INSTANTIATE_TEST_SUITE_P(, WaitForMessagesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names.
                             return std::string(info.param ? "InQtsLoop" : "OnItsOwn");
                         });
