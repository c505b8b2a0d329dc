#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/lists/ItemList.h"
#include "library/tracks/OnlineTrack.h"
#include "online/info/InfoAnswer.h"

// The information page of a track, an artist or an album: one record holds the page of the id
// asked for last, filled by one idle worker from "<segment>/get_info/<id>.json" (answers are kept
// for the run by the answer cache). When the worker ends it posts NOTIFY_INFO_LOADED to the main
// window, whatever the outcome; the information window then asks StartInfoFetch for the page it
// shows and, when that is true, takes the record with CopyInfo.
//
// A page whose fetch failed (no answer, another "err_code", no object) is empty; asking for it
// again within kInfoRetryPauseMs gives that empty page, so the window's answer to the
// notification starts no loop of requests, and asking after the pause fetches it again, so the
// page does not stay empty for the rest of the run.
//
// Threads: requests and copies from the UI thread. One lock guards the record, the requested id,
// the failure and the worker's running flag; no lock is held during the request. The worker
// decides to end and clears its running flag in one locked section, so a request made meanwhile
// is seen by the window's next StartInfoFetch.

inline constexpr std::uint64_t kInfoRetryPauseMs = 30000;

// The introduction shown for a page that has none.
inline constexpr char16_t kNoIntroText[] = u"暂无简介";

// False for an empty id. While the worker runs: false and nothing else. Otherwise true when the
// id is the one asked for last (its page is in the record), unless that fetch failed and the
// pause has passed; else the id becomes the requested one and the worker starts (false).
bool StartInfoFetch(std::u16string_view id);
// The worker runs. Any thread.
bool IsInfoFetchRunning();
// Waits for an ended worker's thread (the service stop).
void JoinInfoFetch();

// Under the record's lock: copies the header, the introduction (kNoIntroText when empty) and the
// six lists into the given places (each may be null). Each list is emptied and filled with copies
// of the record's list, and takes that list's modified flag.
void CopyInfo(OnlineTrack* header, std::u16string* intro,
              const std::array<ItemList<OnlineTrack>*, kInfoListCount>& lists);

// Tests: forgets the record, the requested id and the failure (no worker may run).
void ResetInfoForTesting();
