/*
 * Holds the animation clock's listeners and lets one thread at a time walk them under the lock. A
 * pass publishes its thread id once it owns the lock, and the other methods compare against it to
 * skip locking when a listener calls back in from its own tick. The id is cleared before the lock
 * is released, so it never outlives the ownership it stands for.
 */
#include "gui/toolkit/TickList.h"

#include <algorithm>

void TickList::Add(TickListener* listener) {
    if (!listener) return;
    const bool onPass = OnPassThread();
    if (!onPass) lock_.Acquire();
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
    if (!onPass) lock_.Release();
}

void TickList::Remove(TickListener* listener) {
    if (!listener) return;
    const bool onPass = OnPassThread();
    if (!onPass) lock_.Acquire();
    const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) {
        listeners_.erase(it);
        // Erasing moves later listeners down a slot, so a pass that went on by index could skip
        // one.
        interrupted_ = true;
    }
    if (!onPass) lock_.Release();
}

bool TickList::Contains(const TickListener* listener) {
    const bool onPass = OnPassThread();
    if (!onPass) lock_.Acquire();
    const bool found = std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
    if (!onPass) lock_.Release();
    return found;
}

std::size_t TickList::Count() {
    const bool onPass = OnPassThread();
    if (!onPass) lock_.Acquire();
    const std::size_t n = listeners_.size();
    if (!onPass) lock_.Release();
    return n;
}

bool TickList::BeginPass() {
    // A nested pass is refused before it touches the lock this thread already holds.
    if (OnPassThread()) return false;
    lock_.Acquire();
    if (listeners_.empty()) {
        lock_.Release();
        return false;
    }
    passThread_.store(std::this_thread::get_id(), std::memory_order_release);
    // A removal between passes sets the flag too; without this reset it would stop the new pass at
    // once.
    interrupted_ = false;
    return true;
}

void TickList::EndPass() {
    passThread_.store(std::thread::id{}, std::memory_order_release);
    lock_.Release();
}

bool TickList::TickNext(std::size_t index) {
    // The size is read afresh at each step, so a listener appended during the pass is still
    // reached by it.
    if (interrupted_ || index >= listeners_.size()) return false;
    listeners_[index]->Tick(false);
    return true;
}
