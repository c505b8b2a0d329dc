#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TickList.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/NativeWindowTesting.h"

namespace {

struct Recorder : TickListener {
    std::vector<int>* log = nullptr;
    int id = 0;
    std::function<void()> onTick;
    void Tick(bool force) override {
        EXPECT_FALSE(force);
        log->push_back(id);
        if (onTick) onTick();
    }
};

// A stepped clock, the process-wide tick list emptied before and after.
class TickClock : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetClockForTesting([this] { return now_.load(); });
        Gui::ResetTickClockForTesting();
        platform::SetFakeCursorForTesting(true, 30, 40);
        for (int i = 0; i < 4; ++i) {
            r_[i].log = &log_;
            r_[i].id = i;
        }
    }
    void TearDown() override {
        for (Recorder& r : r_) Gui::RemoveTickListener(&r);
        Gui::CancelCursorRefresh();
        platform::SetFakeCursorForTesting(false);
        platform::SetClockForTesting({});
    }
    void At(std::uint64_t ms) { now_ = ms; }

    std::atomic<std::uint64_t> now_{1000};
    std::vector<int> log_;
    Recorder r_[4];
};

TEST_F(TickClock, TicksAtMostOncePer40MsUnlessForced) {
    Gui::AddTickListener(&r_[0]);
    Gui::Tick(false);
    At(1010);
    Gui::Tick(false);
    EXPECT_EQ(log_.size(), 1u);
    At(1040);
    Gui::Tick(false);  // not past the next tick time yet
    EXPECT_EQ(log_.size(), 1u);
    At(1041);
    Gui::Tick(false);
    EXPECT_EQ(log_.size(), 2u);
    // Forced: at once, and the next regular tick moves 40 ms ahead of now.
    At(1050);
    Gui::Tick(true);
    EXPECT_EQ(log_.size(), 3u);
    At(1085);
    Gui::Tick(false);
    EXPECT_EQ(log_.size(), 3u);
    At(1091);
    Gui::Tick(false);
    EXPECT_EQ(log_.size(), 4u);
}

TEST_F(TickClock, ListenersTickInInsertionOrderWithoutDuplicates) {
    Gui::AddTickListener(&r_[2]);
    Gui::AddTickListener(&r_[0]);
    Gui::AddTickListener(&r_[2]);
    Gui::AddTickListener(nullptr);
    EXPECT_EQ(Gui::Ticks().Count(), 2u);
    Gui::Tick(true);
    EXPECT_EQ(log_, (std::vector<int>{2, 0}));
}

TEST_F(TickClock, ARemovalDuringAPassEndsItAfterTheCurrentListener) {
    for (Recorder& r : r_) Gui::AddTickListener(&r);
    // Listener 1 closes a "window": listeners 1 and 3 leave the list.
    r_[1].onTick = [this] {
        Gui::RemoveTickListener(&r_[3]);
        Gui::RemoveTickListener(&r_[1]);
    };
    Gui::Tick(true);
    EXPECT_EQ(log_, (std::vector<int>{0, 1}));
    log_.clear();
    Gui::Tick(true);
    EXPECT_EQ(log_, (std::vector<int>{0, 2}));
}

TEST_F(TickClock, ANestedTickDoesNothingAndAdditionsTakeEffectAtOnce) {
    Gui::AddTickListener(&r_[0]);
    r_[0].onTick = [this] {
        Gui::Tick(true);  // a modal loop started from a tick
        Gui::AddTickListener(&r_[1]);
    };
    Gui::Tick(true);
    EXPECT_EQ(log_, (std::vector<int>{0, 1}));
}

TEST_F(TickClock, TheCursorRefreshRunsAfterAPassAndNeedsListeners) {
    // A window of the fake desktop under the resting pointer (30, 40) records its mouse moves.
    platform::UseFakeWindowsForTesting(true);
    platform::SetFakeCursorForTesting(true, 30, 40);
    std::vector<std::intptr_t> moves;
    const platform::WindowHandle w = platform::CreateNativeWindow(
        {10, 20, 100, 100, 0, platform::kNoWindow},
        [&](platform::WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t lParam) -> std::intptr_t {
            if (m == platform::WM_MOUSEMOVE) moves.push_back(lParam);
            return 0;
        });
    ASSERT_NE(w, platform::kNoWindow);
    platform::ShowNativeWindow(w, true);

    Gui::RequestCursorRefresh();
    Gui::Tick(true);  // no listener: no pass, no refresh
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(Gui::IsCursorRefreshPending());
    Gui::AddTickListener(&r_[0]);
    Gui::Tick(true);
    // The window sees the still pointer where it is, in its own coordinates.
    EXPECT_EQ(moves, (std::vector<std::intptr_t>{platform::PackPoint(20, 20)}));
    EXPECT_FALSE(Gui::IsCursorRefreshPending());
    Gui::RequestCursorRefresh();
    Gui::CancelCursorRefresh();
    Gui::Tick(true);
    EXPECT_EQ(moves.size(), 1u);
    platform::UseFakeWindowsForTesting(false);
}

TEST_F(TickClock, AnotherThreadWaitsForTheRunningPass) {
    TickList list;
    std::atomic<bool> entered{false}, release{false}, added{false};
    Recorder blocker;
    blocker.log = &log_;
    blocker.onTick = [&] {
        entered = true;
        while (!release) std::this_thread::yield();
    };
    list.Add(&blocker);
    std::thread pass([&] { list.RunPass([] {}); });
    while (!entered) std::this_thread::yield();
    std::thread other([&] {
        list.Add(&r_[1]);
        added = true;
    });
    // The adding thread cannot get in while the pass holds the list.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::yield();
        EXPECT_FALSE(added);
    }
    release = true;
    pass.join();
    other.join();
    EXPECT_TRUE(list.Contains(&r_[1]));
}

}  // namespace
