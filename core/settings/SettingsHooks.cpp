/*
 * Keeps a table of callback pairs, one slot per settings group. Loading pushes the record to one
 * group at a time, while saving walks the whole table and lets modules write into the record.
 */
#include "core/settings/SettingsHooks.h"

#include <array>

namespace {

// Set at start-up, read by the service start and stop: UI thread only.
std::array<SettingsHook, static_cast<std::size_t>(SettingsGroup::Count)> gHooks;

std::size_t IndexOf(SettingsGroup group) { return static_cast<std::size_t>(group); }

}  // namespace

void SetSettingsHook(SettingsGroup group, SettingsHook hook) {
    // Count is the table's size, not a group, so it is refused too; used as an index it would
    // reach past the array.
    if (group < SettingsGroup::Associations || group >= SettingsGroup::Count) return;
    gHooks[IndexOf(group)] = hook;
}

void ApplySettingsGroup(SettingsGroup group, const Settings& settings) {
    if (group < SettingsGroup::Associations || group >= SettingsGroup::Count) return;
    if (gHooks[IndexOf(group)].apply) gHooks[IndexOf(group)].apply(settings);
}

void CollectSettings(Settings& settings) {
    for (const SettingsHook& hook : gHooks) {
        if (hook.collect) hook.collect(settings);
    }
}
