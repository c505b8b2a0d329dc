#pragma once

#include <cstdint>

namespace tta {

// The adaptive 8-tap filter of the TTA1 reference decoder, with its history update, for one
// channel of one frame. Arithmetic wraps at 32 bits as in the reference, done on unsigned values.
//
// Its state is six vectors of four lanes (the oldest and the newest four taps of each of the
// history, its step values and the coefficients), meant to stay in vector registers for the
// whole frame: each sample moves the history on by one lane rather than storing it shifted and
// loading it again. A filter that is a local object of its own never goes through memory.
// Not thread-safe (one frame, one thread).
class Filter {
public:
    // `shift` by byte depth: 10, 9, 10.
    explicit Filter(int shift) : shift_(shift), round_(1u << (shift - 1)) {}

    // The residual in, the filtered value out.
    [[gnu::always_inline]] std::int32_t Process(std::int32_t residual) {
        // The coefficients follow the sign of the last residual: up by the steps when it was
        // positive, down when negative, kept when 0 (masks, as the sign is data).
        const std::uint32_t moved = 0u - static_cast<std::uint32_t>(error_ != 0);
        const std::uint32_t down = static_cast<std::uint32_t>(error_ >> 31);
        const Lanes movedLanes = {moved, moved, moved, moved};
        const Lanes downLanes = {down, down, down, down};
        qmOld_ += ((dxOld_ & movedLanes) ^ downLanes) - downLanes;
        qmNew_ += ((dxNew_ & movedLanes) ^ downLanes) - downLanes;
        const Lanes products = dlOld_ * qmOld_ + dlNew_ * qmNew_;
        Lanes total = products + __builtin_shufflevector(products, products, 2, 3, 0, 1);
        total += __builtin_shufflevector(total, total, 1, 0, 3, 2);
        const std::uint32_t sum = round_ + total[0];

        // One tap on: the step values of the four newest history values are their sign times
        // 1, 2, 2, 4; the four newest history values are the new value and its differences to
        // the three before it: value - (dl7), value - (dl7 + dl6), value - (dl7 + dl6 + dl5).
        const Lanes zero = {};
        dxOld_ = __builtin_shufflevector(dxOld_, dxNew_, 1, 2, 3, 4);
        dxNew_ = (reinterpret_cast<Lanes>(reinterpret_cast<SignedLanes>(dlNew_) >> 30) | Lanes{1, 2, 2, 4}) &
                 Lanes{~0u, ~1u, ~1u, ~3u};
        Lanes behind = __builtin_shufflevector(dlNew_, zero, 1, 2, 3, 4);  // dl5 dl6 dl7 0
        behind += __builtin_shufflevector(behind, zero, 1, 2, 3, 4);
        behind += __builtin_shufflevector(behind, zero, 2, 3, 4, 5);
        dlOld_ = __builtin_shufflevector(dlOld_, dlNew_, 1, 2, 3, 4);

        error_ = residual;
        const std::uint32_t value = static_cast<std::uint32_t>(residual) +
                                    static_cast<std::uint32_t>(static_cast<std::int32_t>(sum) >> shift_);
        dlNew_ = Lanes{value, value, value, value} - behind;
        return static_cast<std::int32_t>(value);
    }

private:
    using Lanes = std::uint32_t __attribute__((vector_size(16)));
    using SignedLanes = std::int32_t __attribute__((vector_size(16)));

    // Oldest tap first: taps 0-3 and 4-7 of the history, the step values, the coefficients.
    Lanes dlOld_ = {}, dlNew_ = {};
    Lanes dxOld_ = {}, dxNew_ = {};
    Lanes qmOld_ = {}, qmNew_ = {};
    std::int32_t error_ = 0;
    int shift_;
    std::uint32_t round_;
};

}  // namespace tta
