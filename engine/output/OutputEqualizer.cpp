#include "engine/output/OutputEqualizer.h"

namespace {

OutputEqualizer& Equalizer() {
    static OutputEqualizer equalizer;
    return equalizer;
}

}  // namespace

void SetOutputEqualizer(const OutputEqualizer& equalizer) { Equalizer() = equalizer; }

bool IsOutputEqActive() {
    const OutputEqualizer& eq = Equalizer();
    return eq.isActive && eq.process && eq.isActive();
}

std::int32_t GetOutputEqChangeCount() { return Equalizer().changeCount ? Equalizer().changeCount() : 0; }

void ProcessOutputEq(float* samples, std::uint32_t bytes, std::int32_t channels) {
    if (Equalizer().process) Equalizer().process(samples, bytes, channels);
}

void SaveOutputEqState(EqFilterState& out) {
    if (Equalizer().saveState) {
        Equalizer().saveState(out);
    } else {
        out.fill(0.0f);
    }
}

void RestoreOutputEqState(const EqFilterState& in) {
    if (Equalizer().restoreState) Equalizer().restoreState(in);
}
