#pragma once

#include <string>
#include <string_view>

#include "library/collections/ListRef.h"

// What the library needs of a radio station (the stations themselves belong to the service
// client, which lies above the library): its station id, its reset, and its member file.
class RadioSlot {
public:
    virtual ~RadioSlot() = default;
    virtual std::u16string StationId() const = 0;
    virtual void SetStationId(std::u16string_view id) = 0;
    // Saves the member file when modified, then empties the station and forgets its id.
    virtual void Reset() = 0;
    // For an element radio (id ending in ".radio"), reads local folder + id. True when read.
    virtual bool OpenMembersFile() = 0;
    virtual void SaveMembersIfModified() = 0;
};

// The two radio slots, filled in once at start by the owner of the stations (which keeps them
// alive for the rest of the run). Until then no radio opens. UI thread.
void SetRadioSlots(RadioSlot* first, RadioSlot* second);

// Makes the station of the ref's data current: a slot that has it already, else the first slot when
// its station id is empty, else the second, reset and set up for the data (an element radio reads
// its member file; data that is not a plain file name is refused for it). Under the library lock;
// UI or player thread.
void LoadRadio(const ListRef& ref);
// LoadRadio for kinds 1, 4 and 6; nothing for other kinds.
void OpenRadio(const ListRef& ref);
// The current radio, or null.
RadioSlot* GetCurrentRadio();
// Each slot saves its member file when modified.
void SaveRadios();
// Resets both slots; no radio is current.
void CloseRadios();
