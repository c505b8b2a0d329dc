#pragma once

#include <cstddef>
#include <string_view>

// Paths handed over by second starts. The hub's copy-data handler only queues the path and posts
// WM_APP_HANDED_OVER_PATHS to itself, so the second start has its answer at once whatever the path
// holds; the posted message then gives the queued paths, oldest first, to the path worker through
// the default local list (AddCommandLinePath), whose wait loop keeps the windows alive. A path
// that comes while one is being added waits its turn instead of being dropped; the path worker's
// one-second rule still lets only the first of paths arriving together play. UI thread only.

// Queues a copy of the path and posts the message to the hub. False, with nothing queued, when
// there is no hub, the path is empty or kMaxHandedOverPaths wait already.
bool QueueHandedOverPath(std::u16string_view path);

// The hub, on WM_APP_HANDED_OVER_PATHS: adds every queued path in turn, including those queued
// while it runs. Called again from inside its own wait (a nested message), it does nothing and the
// outer call takes the new paths. Returns how many paths it gave to the path worker.
int AddHandedOverPaths();

// Paths waiting at most; a flood beyond that is turned away.
inline constexpr std::size_t kMaxHandedOverPaths = 1000;
