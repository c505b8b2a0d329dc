#pragma once

#include <array>
#include <cstdint>

#include "core/settings/Settings.h"
#include "engine/eq/EqPresets.h"

// The UI side of the equaliser: the enable switch, the current preset, the current band gains and
// preamp, and the user's own preset row 0. The equaliser window changes them on the UI thread; the
// player thread reads them without a lock when it applies them (every value is an atomic).

// For 0..22: the current preset becomes the index and the current gains the row's, then the apply
// command is posted. Any other index does nothing. UI thread.
void SelectEqPreset(int index);
// SelectEqPreset without posting: false, with nothing changed, for an index outside 0..22. For a
// caller that posts the apply command its own way. UI thread.
bool TakeEqPreset(int index);
// Copies the current gains into row 0 and makes 0 the current preset. UI thread.
void SaveEqAsCustom();
// The current preset's name (never null).
const char16_t* GetCurrentEqPresetName();
int GetCurrentEqPreset();

// The switch and the current values, for the equaliser window (UI thread) and the player thread.
bool IsEqEnabled();
void SetEqEnabled(bool enabled);
// Band 0..9, or kEqBandCount for the preamp; other indices read 0 and write nothing.
float GetEqCurrentGain(int index);
void SetEqCurrentGain(int index, float gainDb);
// The user's row 0 (ten bands, then the preamp).
EqPresetRow GetEqUserRow();
void SetEqUserRow(const EqPresetRow& row);

// The "eq" settings: the switch, row 0, then the preset (selected without posting: the service
// start posts the apply command once the settings are read). UI thread.
void LoadEqSettings(const EqConfig& config);
// Writes the switch, the current preset and row 0. UI thread.
void SaveEqSettings(EqConfig& config);

// Player thread (RequestApplyEq): the preamp and the ten bands, then the switch.
void ApplyEqGains();
void ApplyEqEnable();
