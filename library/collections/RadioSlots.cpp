/*
 * Keeps up to two radio stations loaded and tells which one is current. Nothing loads until
 * SetRadioSlots has supplied both slots; LoadRadio then switches to the slot that has the station
 * or resets one for it. Work on the slots is serialised by one lock, while the current pointer is
 * atomic, so reading it does not wait for a station's file.
 */
#include "library/collections/RadioSlots.h"

#include <atomic>
#include <utility>

#include "core/util/ByteLock.h"
#include "library/collections/OpenLists.h"

namespace {

// Guards the slots; the current pointer is also read without it (a plain snapshot).
ByteLock gRadioLock;
RadioSlot* gSlots[2] = {nullptr, nullptr};
std::atomic<RadioSlot*> gCurrentRadio{nullptr};
// Guarded by gRadioLock.
std::u16string gResumeTrack;

}  // namespace

void SetRadioSlots(RadioSlot* first, RadioSlot* second) {
    ByteLockGuard guard(gRadioLock);
    gSlots[0] = first;
    gSlots[1] = second;
    gCurrentRadio.store(nullptr);
}

void LoadRadio(const ListRef& ref) {
    // An unused slot has an empty station id, so empty data would match it and make it current.
    if (ref.data.empty()) return;
    if (ref.kind == LIST_KIND_ELEMENT_RADIO && !IsPlainFileName(ref.data)) return;
    ByteLockGuard guard(gRadioLock);
    if (!gSlots[0] || !gSlots[1]) return;
    for (RadioSlot* slot : gSlots) {
        if (slot->StationId() == ref.data) {
            gCurrentRadio.store(slot);
            return;
        }
    }
    RadioSlot* slot = gSlots[0]->StationId().empty() ? gSlots[0] : gSlots[1];
    // The order counts: the reset forgets the id, and OpenMembersFile takes no argument, so the
    // new id must be set between the two.
    slot->Reset();
    slot->SetStationId(ref.data);
    slot->OpenMembersFile();
    gCurrentRadio.store(slot);
}

void OpenRadio(const ListRef& ref) {
    if (ref.kind == LIST_KIND_ARTIST_RADIO || ref.kind == LIST_KIND_FEATURED_RADIO ||
        ref.kind == LIST_KIND_ELEMENT_RADIO) {
        LoadRadio(ref);
    }
}

RadioSlot* GetCurrentRadio() { return gCurrentRadio.load(); }

void SaveRadios() {
    ByteLockGuard guard(gRadioLock);
    for (RadioSlot* slot : gSlots) {
        if (slot) slot->SaveMembersIfModified();
    }
}

void CloseRadios() {
    ByteLockGuard guard(gRadioLock);
    for (RadioSlot* slot : gSlots) {
        if (slot) slot->Reset();
    }
    gCurrentRadio.store(nullptr);
}

void SetRadioResumeTrack(std::u16string_view trackId) {
    ByteLockGuard guard(gRadioLock);
    gResumeTrack = trackId;
}

std::u16string TakeRadioResumeTrack() {
    ByteLockGuard guard(gRadioLock);
    // Read and cleared under one lock, so a resume track is given out once; the next call gets an
    // empty text.
    return std::exchange(gResumeTrack, std::u16string());
}
