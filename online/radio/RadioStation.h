#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/ByteLock.h"
#include "library/collections/RadioSlots.h"
#include "library/tracks/IdName.h"
#include "library/tracks/OnlineTrack.h"

// A radio of the service turned into a queue of playable tracks: the featured radio ("rd" id), the
// artist radio ("ar" id) and the element radio (a local "<n>.radio" file of two to sixteen
// artists, albums or tracks). Turning it on asks the service for a pool of track ids; each pick
// draws one at random, avoiding the recently picked ones (the history both stations share) and
// those marked never to play again, and is resolved into a track with its stream addresses.
//
// The failure count rules the station's life: a failed turn-on adds 5, a track that fails to open
// adds 1, only a track that opens sets it back to 0 (a good turn-on does not, so a radio whose
// streams all fail stops at the limit instead of turning on again for ever); above
// kFailureLimit no position is filled any more, and a refusal by the service sets it to
// kRefusedFailures after reporting the radio once.
//
// Threads: the player thread fills and moves the queue; the UI thread reads it. lock_ guards the
// station, the members, the queue, the pool and the file path, and is never held during a request;
// the queue hands out copies. The index and the failure count are the player thread's.
class RadioStation final : public RadioSlot {
public:
    static constexpr int kFailureLimit = 10;
    static constexpr int kTurnOnFailure = 5;
    static constexpr int kRefusedFailures = 10000;
    static constexpr std::uint64_t kRefillPeriodMs = 5000;
    // The most ids a pool keeps (the service gives a few dozen).
    static constexpr std::size_t kMaxPool = 1000;

    RadioStation() = default;
    ~RadioStation() override;
    RadioStation(const RadioStation&) = delete;
    RadioStation& operator=(const RadioStation&) = delete;

    // RadioSlot: the library's side.
    std::u16string StationId() const override;
    void SetStationId(std::u16string_view id) override;
    void Reset() override;
    bool OpenMembersFile() override;
    void SaveMembersIfModified() override;

    // RadioSlot: the player's side.
    void ClearQueue() override;
    void KeepQueueFilled(bool force) override;
    bool CurrentTrack(OnlineTrack& out) override;
    bool TrackAt(int i, OnlineTrack& out) const override;
    void RecordOpen(int i, const OnlineTrack& track, bool opened) override;
    bool Next() override;
    bool Previous() override;
    void SetIndex(int i) override;
    int Index() const override { return index_.load(); }

    // The element radio's file: the station's "id", "name", "status" and its "members".
    bool ReadMembersFile(std::u16string_view path);
    bool WriteMembersFile(std::u16string_view path);
    std::vector<IdName> Members() const;
    // Replaces the members (unique by id) and marks them modified.
    void SetMembers(const std::vector<IdName>& members);

    // Refills the pool from the service; true when the pool is not empty afterwards.
    bool TurnOn();
    // The next track id (the resume id first, when one is set); `out` is reset and keeps an empty
    // id when nothing could be picked.
    void PickNextTrack(OnlineTrack& out);
    // Picks into position i (empty entries are added up to it) and resolves the pick's stream.
    void FillQueueSlot(int i);

    bool HasNext() const;
    int QueueSize() const;
    std::vector<std::u16string> Pool() const;
    void CountFailure() { failures_.fetch_add(1); }
    void ResetFailures() { failures_.store(0); }
    int Failures() const { return failures_.load(); }

private:
    bool IsElementRadio() const;

    mutable ByteLock lock_;
    IdName station_;
    std::vector<IdName> members_;
    bool membersModified_ = false;
    bool membersLoaded_ = false;
    std::u16string membersPath_;
    std::vector<OnlineTrack> queue_;
    std::vector<std::u16string> pool_;
    std::atomic<int> index_{0};
    std::atomic<int> failures_{0};
};

// The two stations of the radio slots (process-wide, built before start-up).
RadioStation& FirstRadioStation();
RadioStation& SecondRadioStation();

// Who tells the user that the service refused a radio (the hub's report, which must not wait for
// the UI thread); none: the refusal is only logged. Set once at start.
void SetRadioRefusalReport(bool (*report)(std::u16string_view radioId));

// The state both stations share (player thread): the history of picked ids, the refill time and
// the draw. Tests replace the draw (a value of 0..32767 or more) and empty the rest.
void SetRadioDrawForTesting(int (*draw)());
void SetRadioHistoryForTesting(std::vector<std::u16string> history);
std::vector<std::u16string> RadioHistorySnapshot();
void ResetRadioSharedStateForTesting();
