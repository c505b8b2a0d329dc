#pragma once

#include "core/util/ByteLock.h"

// How a download worker tells the owner of a request that the file it asked for is in place.
// The owner registers itself with SetTarget and sets null before it goes away; the worker calls
// OnDownloadDone on its own thread. An implementation does nothing while no owner is set.
class DownloadDoneCallback {
public:
    virtual ~DownloadDoneCallback() = default;

    // Called on a worker thread; result 0 means the requested file is in place.
    virtual void OnDownloadDone(int result) = 0;

    // Any thread; takes the callback's lock.
    void SetTarget(void* owner) {
        ByteLockGuard guard(lock_);
        owner_ = owner;
    }

protected:
    // Runs fn(owner) with the callback's lock held, so that the owner cannot go away meanwhile;
    // does nothing while no owner is set. fn must not call SetTarget. True when fn ran.
    template <class Owner, class Fn>
    bool WithTarget(Fn&& fn) {
        ByteLockGuard guard(lock_);
        if (!owner_) return false;
        fn(*static_cast<Owner*>(owner_));
        return true;
    }

private:
    ByteLock lock_;
    void* owner_ = nullptr;
};
