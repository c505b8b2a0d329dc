/*
 * Forwards equaliser calls to one process-wide record of function pointers that starts empty. Each
 * call tests the pointer it needs, and the record is replaced by plain assignment, so it has to be
 * set before other threads call in.
 */
#include "engine/output/OutputEqualizer.h"

namespace {

OutputEqualizer& Equalizer() {
    static OutputEqualizer equalizer;
    return equalizer;
}

}  // namespace

void SetOutputEqualizer(const OutputEqualizer& equalizer) { Equalizer() = equalizer; }

bool IsOutputEqInstalled() { return Equalizer().render != nullptr; }

std::int32_t GetOutputEqChangeCount() { return Equalizer().changeCount ? Equalizer().changeCount() : 0; }

void RenderOutputEq(float* samples, std::uint32_t bytes, std::int32_t channels, const EqBlockState& before,
                    const EqPreviousBlock& previous, EqBlockState& after) {
    if (Equalizer().render) {
        Equalizer().render(samples, bytes, channels, before, previous, after);
    } else {
        after = EqBlockState{};
    }
}
