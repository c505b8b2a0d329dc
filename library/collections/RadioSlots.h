#pragma once

#include <string>
#include <string_view>

#include "library/collections/ListRef.h"
#include "library/tracks/OnlineTrack.h"

// What the library and the player need of a radio station (the stations themselves belong to the
// service client, which lies above both): its station id, its reset, its member file, and the
// queue of tracks the player plays. The queue operations run on the player thread; the queue's
// entries are handed out as copies.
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

    // The player's side. Empties the queue and the pool (the radio starts afresh).
    virtual void ClearQueue() {}
    // Keeps the current and the next position filled; without `force` at most once per refill
    // period. Blocking (it may ask the service).
    virtual void KeepQueueFilled(bool) {}
    // A copy of the track at the current position (filling the queue first when it ends there);
    // false when there is none.
    virtual bool CurrentTrack(OnlineTrack&) { return false; }
    // A copy of the entry at i without filling anything; false outside the queue.
    virtual bool TrackAt(int, OnlineTrack&) const { return false; }
    // The outcome of opening the entry at i (when it is still `track`): its error flag and, when it
    // opened, the stream addresses it used; the failure count as the outcome says.
    virtual void RecordOpen(int, const OnlineTrack&, bool) {}
    // On to the next queued track not marked never to play again; back one. False when there is
    // none (the index stays).
    virtual bool Next() { return false; }
    virtual bool Previous() { return false; }
    virtual void SetIndex(int) {}
    virtual int Index() const { return 0; }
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

// The radio track that played when the program last stopped (the settings' "last_node"
// "radio_track"): set when the settings are read, taken (and so cleared) by the first pick of a
// radio. Any thread.
void SetRadioResumeTrack(std::u16string_view trackId);
std::u16string TakeRadioResumeTrack();
