/*
 * A counting callback checks that WithTarget runs its function on the owner while SetTarget has
 * given one, and skips it before that and after SetTarget(nullptr).
 */
#include <gtest/gtest.h>

#include "online/http/DownloadDoneCallback.h"

namespace {

struct Owner {
    int results = 0;
};

class CountingCallback : public DownloadDoneCallback {
public:
    void OnDownloadDone(int result) override {
        // The comparison adds 1 for result 0 and 0 for any other result.
        WithTarget<Owner>([&](Owner& owner) { owner.results += result == 0; });
    }
};

TEST(DownloadDoneCallback, ReachesTheOwnerOnlyWhileOneIsSet) {
    CountingCallback callback;
    callback.OnDownloadDone(0);  // no owner yet: nothing
    Owner owner;
    callback.SetTarget(&owner);
    callback.OnDownloadDone(0);
    callback.OnDownloadDone(1);
    callback.SetTarget(nullptr);
    callback.OnDownloadDone(0);
    EXPECT_EQ(owner.results, 1);
}

}  // namespace
