/*
 * Turns the engine's device list into labelled rows, finds the stored choice among them, and
 * stores and applies a new one. Type and id together identify a device, not its row or label, so a
 * choice is still found when the list comes back in another order.
 */
#include "app/options/OutputDeviceChoice.h"

#include "core/settings/Settings.h"
#include "engine/output/OutputDevices.h"
#include "engine/player/PlayerCommands.h"

namespace {

std::u16string_view KindLabel(OutputType type) {
    switch (type) {
        case OutputType::DirectSound: return u"共享";
        case OutputType::KernelStreaming: return u"直接";
        case OutputType::Asio: return u"JACK";
        case OutputType::WasapiExclusive: return u"独占";
        case OutputType::None: break;
    }
    return u"";
}

}  // namespace

std::vector<OutputDeviceItem> ListOutputDeviceItems() {
    std::vector<OutputDeviceItem> items;
    const int count = EnumerateOutputDevices();
    for (int i = 0; i < count; ++i) {
        const OutputDevice* device = GetOutputDevice(i);
        // A null entry is skipped, so a row's index can differ from the engine's device index.
        if (!device) continue;
        OutputDeviceItem item;
        item.type = static_cast<std::int32_t>(device->type);
        item.id = device->id;
        item.label.assign(KindLabel(device->type));
        item.label += u": ";
        item.label += device->name.empty() ? device->id : device->name;
        items.push_back(std::move(item));
    }
    return items;
}

std::int32_t FindChosenOutputItem(const std::vector<OutputDeviceItem>& items) {
    const OutputChoice& chosen = gSettings.output;
    // No stored id gives 0 as well; on an empty list that 0 is not a valid index.
    if (chosen.id.empty()) return 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].type == chosen.type && items[i].id == chosen.id) return static_cast<std::int32_t>(i);
    }
    return 0;
}

void ChooseOutputDeviceItem(const OutputDeviceItem& item) {
    gSettings.output.type = item.type;
    gSettings.output.id = item.id;
    ChooseOutputDevice(item.type, item.id);
}
