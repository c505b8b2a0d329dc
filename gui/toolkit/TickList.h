#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "core/util/ByteLock.h"

// What joins the toolkit's 40 ms animation clock: every animated widget and every window.
// GuiWidget derives from it; its Tick steps the object's fades and slides and repaints when
// something changed (force false on every regular tick).
class TickListener {
public:
    virtual void Tick(bool force) = 0;

protected:
    ~TickListener() = default;
};

// The listeners in insertion order, without duplicates, guarded by a ByteLock that a pass holds.
// A listener's Tick may add and remove listeners (closing or creating windows); on the thread that
// runs the pass those calls take effect at once without waiting for the lock, and a removal ends
// the pass after the current listener (the ones after it tick on the next pass). Other threads
// wait on the lock until the pass ends.
class TickList {
public:
    // Appends the listener unless it is already in the list. Null is ignored.
    void Add(TickListener* listener);
    // Removes the listener when present and marks a running pass interrupted. Null is ignored.
    void Remove(TickListener* listener);
    bool Contains(const TickListener* listener);
    std::size_t Count();

    // One pass: every listener's Tick (false) in list order, stopping early when a removal
    // interrupts it, then `after` (still under the lock). False, without calling anything, when
    // the list is empty or a pass is already running on this thread (a modal loop inside a
    // listener's Tick ticks again; that nested pass does nothing).
    template <typename After>
    bool RunPass(After after);

private:
    bool OnPassThread() const { return passThread_.load(std::memory_order_acquire) == std::this_thread::get_id(); }
    bool BeginPass();
    void EndPass();
    bool TickNext(std::size_t index);

    ByteLock lock_;
    std::vector<TickListener*> listeners_;
    bool interrupted_ = false;
    std::atomic<std::thread::id> passThread_{};
};

template <typename After>
bool TickList::RunPass(After after) {
    if (!BeginPass()) return false;
    for (std::size_t i = 0; TickNext(i); ++i) {
    }
    after();
    EndPass();
    return true;
}
