#pragma once

#include <cstdint>

// One 8-bit channel stepped linearly over a number of lines with 20 fractional bits: it starts
// at `from` and moves by (to - from) * 2^20 / (lines - 1) per line (truncated toward zero; no
// stepping over a single line). Line i's value is the integer part at that line.
class GradientSteps {
public:
    GradientSteps() = default;
    GradientSteps(std::uint32_t from, std::uint32_t to, std::int64_t lines)
        : start_(std::int64_t{from} << 20),
          step_(lines > 1 ? ((std::int64_t{to} - std::int64_t{from}) << 20) / (lines - 1) : 0) {}

    std::uint32_t At(std::int64_t line) const {
        const std::int64_t value = (start_ + line * step_) >> 20;
        return value < 0 ? 0u : value > 255 ? 255u : static_cast<std::uint32_t>(value);
    }

private:
    std::int64_t start_ = 0;
    std::int64_t step_ = 0;
};
