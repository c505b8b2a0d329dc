#pragma once

#include <cstddef>
#include <string_view>

// Paths handed over by second starts. The hub's copy-data handler only queues the path and posts
// WM_APP_HANDED_OVER_PATHS to itself, so the second start has its answer at once whatever the path
// holds; the posted message then gives the oldest queued paths, a batch at a time, to the path
// worker through the default local list (AddCommandLinePaths), whose wait loop keeps the windows
// alive. After each batch the UI loop gets its turn (painting, ticks, a termination request)
// before the next one is posted. A path answered as taken is added; the list is saved once the
// queue is empty, and by the close of the hub when the program ends first. The path worker's
// one-second rule still lets only the first of paths arriving together play. UI thread only.

// Queues a copy of the path and posts the message to the hub (once for as many paths as come
// before it is handled). False, with nothing queued, when there is no hub, the path is empty or
// kMaxHandedOverPaths wait already: the second start is then told the path was not taken.
bool QueueHandedOverPath(std::u16string_view path);

// The hub, on WM_APP_HANDED_OVER_PATHS: adds the next batch of queued paths, then posts the
// message again while paths wait, or saves the list once none do. Called again from inside its own
// wait (a nested message), it does nothing and the outer call carries on. Nothing once the program
// is asked to end. Returns how many paths it gave to the path worker.
int AddHandedOverPaths();

// The hub closes: paths still waiting are added at once (they were answered as taken), and the
// list they went to is saved and let go.
void EndHandedOverPaths();

// Paths waiting at most; a flood beyond that is turned away.
inline constexpr std::size_t kMaxHandedOverPaths = 1000;
// Paths given to the path worker in one run.
inline constexpr std::size_t kHandedOverBatch = 64;
