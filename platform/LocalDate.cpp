/*
 * Gives the local date as one number, from a replaceable test function if set, otherwise from the
 * system clock.
 */
#include "platform/LocalDate.h"

#include <ctime>
#include <mutex>

namespace platform {
namespace {

std::mutex& TestDateLock() {
    static std::mutex lock;
    return lock;
}

std::function<std::int32_t()>& TestDate() {
    static std::function<std::int32_t()> today;
    return today;
}

}  // namespace

std::int32_t TodayLocalYmd() {
    {
        std::lock_guard<std::mutex> hold(TestDateLock());
        // Runs with the mutex held, so the function must not call back into either function here.
        if (TestDate()) return TestDate()();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    // tm_year counts from 1900 and tm_mon from 0: 125, 2, 5 gives 20250305.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

void SetLocalDateForTesting(std::function<std::int32_t()> today) {
    std::lock_guard<std::mutex> hold(TestDateLock());
    TestDate() = std::move(today);
}

}  // namespace platform
