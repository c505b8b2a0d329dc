#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The output devices as the options window offers them: every entry of the engine's list with
// its type, and the user's choice kept in the settings ("output") and handed to the player.
// UI thread.

struct OutputDeviceItem {
    std::int32_t type = 0;
    std::u16string id;
    // What the chooser shows: the kind of output and the device's name.
    std::u16string label;
};

// The engine's list (built on first use), in its order: the shared ALSA devices, the cards'
// devices opened directly, the JACK server, the cards' devices for exclusive use.
std::vector<OutputDeviceItem> ListOutputDeviceItems();
// The index of the stored choice among the items; 0 (the first) when it is not among them.
std::int32_t FindChosenOutputItem(const std::vector<OutputDeviceItem>& items);
// The item becomes the stored choice and the player switches to it.
void ChooseOutputDeviceItem(const OutputDeviceItem& item);
