/*
 * Holds the equaliser's switch, preset index, current gains and user row in one shared set of
 * atomics, separate from the engine's own settings. Setters here only store values; ApplyEqGains
 * and ApplyEqEnable later carry them to the engine. Choosing a preset copies its row into the
 * current gains, so later edits of those gains leave the preset's row alone.
 */
#include "engine/eq/EqSettings.h"

#include <atomic>

#include "engine/eq/EqEngine.h"
#include "engine/player/PlayerCommands.h"

namespace {

struct EqSettingsState {
    std::atomic<bool> enabled{false};
    std::atomic<std::int32_t> preset{0};
    std::array<std::atomic<float>, kEqUserValueCount> current{};
    std::array<std::atomic<float>, kEqUserValueCount> userRow{};
};

// Built on the first call, so code that runs during another module's static initialisation still
// finds the state constructed.
EqSettingsState& State() {
    static EqSettingsState state;
    return state;
}

// The row of a preset: row 0 from the settings, the others built in.
EqPresetRow PresetRow(int index) {
    if (index == 0) return GetEqUserRow();
    const EqPresetRow* row = GetBuiltInEqPreset(index);
    return row ? *row : EqPresetRow{};
}

bool TakePreset(int index) {
    // The index is checked before anything is stored, so a bad one changes nothing. Index 0 passes
    // because the built-in table has a row for it, but its values then come from the user row.
    if (!GetBuiltInEqPreset(index)) return false;
    const EqPresetRow row = PresetRow(index);
    EqSettingsState& s = State();
    for (std::size_t i = 0; i < row.size(); ++i) s.current[i].store(row[i], std::memory_order_release);
    s.preset.store(index, std::memory_order_release);
    return true;
}

}  // namespace

void SelectEqPreset(int index) {
    if (TakePreset(index)) RequestApplyEq();
}

bool TakeEqPreset(int index) { return TakePreset(index); }

// The current gains stay as they are and now equal row 0, so no apply request is needed.
void SaveEqAsCustom() {
    EqSettingsState& s = State();
    for (std::size_t i = 0; i < s.current.size(); ++i) {
        s.userRow[i].store(s.current[i].load(std::memory_order_acquire), std::memory_order_release);
    }
    s.preset.store(0, std::memory_order_release);
}

const char16_t* GetCurrentEqPresetName() {
    const char16_t* name = GetEqPresetName(GetCurrentEqPreset());
    return name ? name : GetEqPresetName(0);
}

int GetCurrentEqPreset() { return State().preset.load(std::memory_order_acquire); }

bool IsEqEnabled() { return State().enabled.load(std::memory_order_acquire); }
void SetEqEnabled(bool enabled) { State().enabled.store(enabled, std::memory_order_release); }

float GetEqCurrentGain(int index) {
    if (index < 0 || index >= kEqUserValueCount) return 0.0f;
    return State().current[static_cast<std::size_t>(index)].load(std::memory_order_acquire);
}

// Stores the value only: the preset index stays, and the engine gets the gain at the next
// ApplyEqGains.
void SetEqCurrentGain(int index, float gainDb) {
    if (index < 0 || index >= kEqUserValueCount) return;
    State().current[static_cast<std::size_t>(index)].store(gainDb, std::memory_order_release);
}

EqPresetRow GetEqUserRow() {
    EqPresetRow row{};
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = State().userRow[i].load(std::memory_order_acquire);
    return row;
}

void SetEqUserRow(const EqPresetRow& row) {
    for (std::size_t i = 0; i < row.size(); ++i) State().userRow[i].store(row[i], std::memory_order_release);
}

void LoadEqSettings(const EqConfig& config) {
    SetEqEnabled(config.enable);
    // Must come before TakePreset: with preset 0 the current gains are copied from this row.
    SetEqUserRow(config.userDef);
    TakePreset(config.preset);
}

void SaveEqSettings(EqConfig& config) {
    config.enable = IsEqEnabled();
    config.preset = GetCurrentEqPreset();
    config.userDef = GetEqUserRow();
}

void ApplyEqGains() {
    // The preamp sits behind the bands, at index 10 of the current values.
    SetEqPreamp(GetEqCurrentGain(kEqBandCount));
    for (int band = 0; band < kEqBandCount; ++band) SetEqBand(band, GetEqCurrentGain(band));
}

void ApplyEqEnable() { GetEqEngine().SetActive(IsEqEnabled()); }
