#include "platform/Messages.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DisplayConnection.h"
#include "platform/Endpoints.h"
#include "platform/WindowCalls.h"

namespace platform {
namespace {

struct ThreadQueue;

// A cross-thread send in flight. Guarded by the registry lock.
struct SendState {
    bool done = false;
    std::intptr_t result = 0;
    std::shared_ptr<ThreadQueue> sender;  // woken through its condition variable when done
};

// One entry of a thread's queue: a posted message, a sent one (send set) or a call (call set).
struct QueuedItem {
    std::uint64_t sequence = 0;
    WindowHandle window = kNoWindow;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::shared_ptr<SendState> send;
    std::function<void()> call;
};

struct Timer {
    std::uint32_t intervalMs = 0;
    std::uint64_t dueMs = 0;
};

// What the layer keeps for each thread that owns windows or sends messages.
// Guarded by the registry lock.
struct ThreadQueue {
    std::deque<QueuedItem> items;
    std::size_t pendingSends = 0;  // entries of items with send set
    // Signalled when a send arrives for this thread and when one of this thread's sends is done.
    std::condition_variable wake;
    std::map<std::pair<WindowHandle, std::uintptr_t>, Timer> timers;
    // Set while the thread waits in WaitForMessages; a post, a send or a new timer wakes it, on
    // the Qt thread through its event dispatcher (set then), elsewhere through `wake` (and
    // `woken`, since a new timer queues nothing).
    bool waiting = false;
    bool woken = false;
    QAbstractEventDispatcher* dispatcher = nullptr;
};

// Registry lock held. Wakes the queue's thread when it waits for something to do.
void WakeLocked(ThreadQueue& queue) {
    if (!queue.waiting) return;
    queue.woken = true;
    if (queue.dispatcher)
        queue.dispatcher->wakeUp();
    else
        queue.wake.notify_all();
}

struct WindowRecord {
    std::shared_ptr<const WindowProc> proc;
    std::shared_ptr<ThreadQueue> owner;
};

// The process's windows. One lock guards the windows, every thread's queue, timers and sends;
// it is never held while a window procedure or a call runs.
struct Registry {
    std::mutex lock;
    std::unordered_map<WindowHandle, WindowRecord> windows;
    WindowHandle nextHandle = 0x10000;
    std::uint64_t nextSequence = 1;
};

Registry& Windows() {
    static auto* registry = new Registry;  // kept past static destruction: threads may still post
    return *registry;
}

void DestroyWindowsOf(const std::shared_ptr<ThreadQueue>& queue);

// The calling thread's queue, made on first use. When the thread ends, its windows go with it,
// so that nobody waits forever on a thread that will never pump again.
struct ThreadQueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~ThreadQueueHolder() {
        if (queue) DestroyWindowsOf(queue);
    }
};

thread_local ThreadQueueHolder tThreadQueue;

const std::shared_ptr<ThreadQueue>& CurrentQueue() {
    if (!tThreadQueue.queue) tThreadQueue.queue = std::make_shared<ThreadQueue>();
    return tThreadQueue.queue;
}

// Registry lock held. Removes the window, its timers and its queued entries; a send waiting for
// it is released with 0. The removed entries are returned so that they are destroyed after the
// lock is released (a call may own objects whose destructors do anything).
std::vector<QueuedItem> RemoveWindowLocked(Registry& registry, WindowHandle window) {
    std::vector<QueuedItem> dropped;
    const auto found = registry.windows.find(window);
    if (found == registry.windows.end()) return dropped;
    const std::shared_ptr<ThreadQueue> owner = found->second.owner;
    registry.windows.erase(found);

    auto& items = owner->items;
    for (auto it = items.begin(); it != items.end();) {
        if (it->window != window) {
            ++it;
            continue;
        }
        if (it->send) {
            --owner->pendingSends;
            it->send->done = true;
            it->send->result = 0;
            it->send->sender->wake.notify_all();
        }
        dropped.push_back(std::move(*it));
        it = items.erase(it);
    }
    auto& timers = owner->timers;
    for (auto it = timers.lower_bound({window, 0}); it != timers.end() && it->first.first == window;) it = timers.erase(it);
    return dropped;
}

void DestroyWindowsOf(const std::shared_ptr<ThreadQueue>& queue) {
    Registry& registry = Windows();
    std::vector<WindowHandle> gone;
    std::vector<QueuedItem> dropped;
    {
        std::lock_guard<std::mutex> hold(registry.lock);
        for (const auto& [handle, record] : registry.windows)
            if (record.owner == queue) gone.push_back(handle);
        for (WindowHandle window : gone) {
            auto items = RemoveWindowLocked(registry, window);
            std::move(items.begin(), items.end(), std::back_inserter(dropped));
        }
    }
    dropped.clear();
    for (WindowHandle window : gone) UnpublishWindow(window);
}

// An entry taken from a queue, with the procedure of its window, ready to run without the lock.
struct ReadyItem {
    QueuedItem item;
    std::shared_ptr<const WindowProc> proc;
};

// Registry lock held. Takes the first entry of the queue that was queued before `before` (only
// sends when sendsOnly), or nothing. Entries always belong to live windows: destroying a window
// removes its entries.
bool TakeItemLocked(Registry& registry, ThreadQueue& queue, std::uint64_t before, bool sendsOnly, ReadyItem& out) {
    for (auto it = queue.items.begin(); it != queue.items.end(); ++it) {
        if (it->sequence >= before) return false;
        if (sendsOnly && !it->send) continue;
        const auto window = registry.windows.find(it->window);
        if (window == registry.windows.end()) return false;  // cannot happen; see above
        out.item = std::move(*it);
        out.proc = window->second.proc;
        if (out.item.send) --queue.pendingSends;
        queue.items.erase(it);
        return true;
    }
    return false;
}

// Runs one taken entry on the calling thread (which owns its window), with no lock held.
void RunItem(ReadyItem& ready) {
    QueuedItem& item = ready.item;
    if (item.call) {
        item.call();
        return;
    }
    const std::intptr_t result = (*ready.proc)(item.window, item.message, item.wParam, item.lParam);
    if (item.send) {
        Registry& registry = Windows();
        std::lock_guard<std::mutex> hold(registry.lock);
        item.send->result = result;
        item.send->done = true;
        item.send->sender->wake.notify_all();
    }
}

// Dispatches what is queued for the calling thread before the given sequence number.
void DispatchQueued(const std::shared_ptr<ThreadQueue>& queue, std::uint64_t before, bool sendsOnly) {
    Registry& registry = Windows();
    for (;;) {
        ReadyItem ready;
        {
            std::lock_guard<std::mutex> hold(registry.lock);
            if (!TakeItemLocked(registry, *queue, before, sendsOnly, ready)) return;
        }
        RunItem(ready);
    }
}

// Sends WM_TIMER for every timer of the calling thread that is due. A timer that was behind by
// several intervals fires once; its next time keeps the rhythm when it can.
void RunDueTimers(const std::shared_ptr<ThreadQueue>& queue) {
    Registry& registry = Windows();
    const std::uint64_t now = NowMs();
    std::vector<std::pair<WindowHandle, std::uintptr_t>> due;
    {
        std::lock_guard<std::mutex> hold(registry.lock);
        for (const auto& [key, timer] : queue->timers)
            if (timer.dueMs <= now) due.push_back(key);
    }
    for (const auto& key : due) {
        std::shared_ptr<const WindowProc> proc;
        {
            std::lock_guard<std::mutex> hold(registry.lock);
            const auto timer = queue->timers.find(key);
            // Killed or set again by an earlier procedure of this round.
            if (timer == queue->timers.end() || timer->second.dueMs > now) continue;
            const auto window = registry.windows.find(key.first);
            if (window == registry.windows.end()) continue;
            std::uint64_t next = timer->second.dueMs + timer->second.intervalMs;
            if (next <= now) next = now + timer->second.intervalMs;
            timer->second.dueMs = next;
            proc = window->second.proc;
        }
        (*proc)(key.first, WM_TIMER, key.second, 0);
    }
}

}  // namespace

// Any thread; the calling thread owns the window. Never fails.
WindowHandle CreateMessageWindow(WindowProc proc) {
    auto shared = std::make_shared<const WindowProc>(std::move(proc));
    const std::shared_ptr<ThreadQueue>& owner = CurrentQueue();
    Registry& registry = Windows();
    std::lock_guard<std::mutex> hold(registry.lock);
    const WindowHandle handle = registry.nextHandle++;
    registry.windows.emplace(handle, WindowRecord{std::move(shared), owner});
    return handle;
}

// Meant for the owning thread; safe from any. Takes the registry lock, then withdraws the
// window's published name (which waits for that endpoint's listener to stop).
void DestroyMessageWindow(WindowHandle window) {
    Registry& registry = Windows();
    std::vector<QueuedItem> dropped;
    {
        std::lock_guard<std::mutex> hold(registry.lock);
        if (!registry.windows.count(window)) return;
        dropped = RemoveWindowLocked(registry, window);
    }
    dropped.clear();
    UnpublishWindow(window);
}

// Any thread (registry lock).
bool IsWindowAlive(WindowHandle window) {
    Registry& registry = Windows();
    std::lock_guard<std::mutex> hold(registry.lock);
    return registry.windows.count(window) != 0;
}

// Any thread (registry lock).
bool IsWindowOnCurrentThread(WindowHandle window) {
    Registry& registry = Windows();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.windows.find(window);
    return found != registry.windows.end() && found->second.owner == tThreadQueue.queue;
}

// Any thread (registry lock). Wakes the window's thread when it waits for something to do.
bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    Registry& registry = Windows();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.windows.find(window);
    if (found == registry.windows.end()) return false;
    found->second.owner->items.push_back({registry.nextSequence++, window, message, wParam, lParam, nullptr, nullptr});
    WakeLocked(*found->second.owner);
    return true;
}

// Any thread (registry lock).
bool PostWindowCall(WindowHandle window, std::function<void()> call) {
    if (!call) return false;
    Registry& registry = Windows();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.windows.find(window);
    if (found == registry.windows.end()) return false;
    found->second.owner->items.push_back({registry.nextSequence++, window, WM_NULL, 0, 0, nullptr, std::move(call)});
    WakeLocked(*found->second.owner);
    return true;
}

// Any thread. Takes the registry lock, never while the procedure runs. 0 when the window is gone
// or is destroyed before its thread gets to the message.
std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const std::shared_ptr<ThreadQueue>& self = CurrentQueue();
    Registry& registry = Windows();
    std::unique_lock<std::mutex> hold(registry.lock);
    const auto found = registry.windows.find(window);
    if (found == registry.windows.end()) return 0;
    if (found->second.owner == self) {
        const std::shared_ptr<const WindowProc> proc = found->second.proc;
        hold.unlock();
        return (*proc)(window, message, wParam, lParam);
    }

    auto state = std::make_shared<SendState>();
    state->sender = self;
    ThreadQueue& target = *found->second.owner;
    target.items.push_back({registry.nextSequence++, window, message, wParam, lParam, state, nullptr});
    ++target.pendingSends;
    target.wake.notify_all();
    WakeLocked(target);
    while (!state->done) {
        if (self->pendingSends > 0) {
            // Serve messages other threads send to our own windows while we wait, so that two
            // threads sending to each other's windows do not wait for each other forever.
            const std::uint64_t before = registry.nextSequence;
            hold.unlock();
            DispatchQueued(self, before, true);
            hold.lock();
            continue;
        }
        self->wake.wait(hold);
    }
    return state->result;
}

// The calling thread. Never blocks (beyond the procedures it runs).
void PumpMessages() {
    const std::shared_ptr<ThreadQueue>& self = CurrentQueue();
    Registry& registry = Windows();
    std::uint64_t before;
    {
        std::lock_guard<std::mutex> hold(registry.lock);
        before = registry.nextSequence;
    }
    // Only what was pending when the pump began: a procedure that posts to itself is served on
    // the next pump, not in an endless loop.
    DispatchQueued(self, before, false);
    RunDueTimers(self);
    // Qt ends the process from inside its event processing once the display connection has
    // broken; left to the program's loops instead, the loss ends the run as a termination request.
    if (IsGuiThread() && !IsDisplayConnectionLost()) QCoreApplication::processEvents();
}

// The calling thread (registry lock).
bool HasPendingMessages() {
    const std::shared_ptr<ThreadQueue>& self = CurrentQueue();
    Registry& registry = Windows();
    std::lock_guard<std::mutex> hold(registry.lock);
    return !self->items.empty();
}

// The calling thread; takes the registry lock around the check and the wake-up, never while Qt
// handles events.
void WaitForMessages(std::uint64_t untilMs) {
    if (IsClockForTesting()) {
        SleepMs(1);
        return;
    }
    const std::shared_ptr<ThreadQueue>& self = CurrentQueue();
    Registry& registry = Windows();
    const bool onQt = IsGuiThread() && !IsDisplayConnectionLost();
    std::unique_lock<std::mutex> hold(registry.lock);
    std::uint64_t until = untilMs;
    for (const auto& [key, timer] : self->timers) until = std::min(until, timer.dueMs);
    const std::uint64_t now = NowMs();
    if (!self->items.empty() || until <= now) return;
    self->waiting = true;
    self->woken = false;
    self->dispatcher = onQt ? QAbstractEventDispatcher::instance() : nullptr;
    if (self->dispatcher) {
        hold.unlock();
        // Qt's wait ends with the first event it handles: the timer's, a wake-up, or the desktop's.
        QTimer due;
        due.setSingleShot(true);
        due.setTimerType(Qt::PreciseTimer);
        due.start(static_cast<int>(std::min<std::uint64_t>(until - now, 60000)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        hold.lock();
    } else {
        self->wake.wait_for(hold, std::chrono::milliseconds(until - now),
                            [&] { return self->woken || !self->items.empty(); });
    }
    self->waiting = false;
    self->dispatcher = nullptr;
}

// Any thread (registry lock). False when the window is gone.
bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t intervalMs) {
    const std::uint32_t interval = std::max<std::uint32_t>(intervalMs, 1);
    const std::uint64_t now = NowMs();
    Registry& registry = Windows();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.windows.find(window);
    if (found == registry.windows.end()) return false;
    found->second.owner->timers[{window, id}] = Timer{interval, now + interval};
    WakeLocked(*found->second.owner);
    return true;
}

// Any thread (registry lock).
void KillTimer(WindowHandle window, std::uintptr_t id) {
    Registry& registry = Windows();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.windows.find(window);
    if (found == registry.windows.end()) return;
    found->second.owner->timers.erase({window, id});
}

}  // namespace platform
