#pragma once

#include <cstdint>

// The step of every fade and slide: when target >= value, value becomes min(value + step, target);
// otherwise value - step when target + step < value, else target. True when the value changed.
inline bool StepToward(std::int32_t& value, std::int32_t target, std::int32_t step) {
    const std::int32_t old = value;
    if (target >= value) {
        const std::int64_t next = std::int64_t{value} + step;
        value = next < target ? static_cast<std::int32_t>(next) : target;
    } else if (std::int64_t{target} + step < value) {
        value = static_cast<std::int32_t>(std::int64_t{value} - step);
    } else {
        value = target;
    }
    return value != old;
}

inline bool StepByteToward(std::uint8_t& value, std::uint8_t target, std::int32_t step) {
    std::int32_t v = value;
    const bool changed = StepToward(v, target, step);
    value = static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    return changed;
}
