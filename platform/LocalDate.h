#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Today's date in the local time zone as the number yyyymmdd (20261216). Any thread.
std::int32_t TodayLocalYmd();

// Tests: replaces the date behind TodayLocalYmd with the given function (callable from any
// thread). An empty function restores the system's date.
void SetLocalDateForTesting(std::function<std::int32_t()> today);

}  // namespace platform
