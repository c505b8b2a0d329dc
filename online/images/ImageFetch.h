#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DownloadDoneCallback;

// The picture cache of the service's objects: one file per identifier, cache folder + "IMAGE/" +
// identifier + ".image", holding the bytes as downloaded (a BMP, GIF, JPEG, PNG, PSD or RLE
// picture). A missing picture is queued for one idle-priority fetch worker, which asks the service
// for the picture's address ("<kind>/get_images/<id>.json", "h" else "m"), downloads it, keeps it
// only when it was answered with a success status and its first bytes show a picture, and then
// calls the askers' callbacks and posts NOTIFY_IMAGE_READY to the main window.
//
// Threads: asked from the UI thread (the bitmap caches) and the now-playing picture worker; the
// fetch worker runs apart while the services run. One lock guards the request queue (newest
// first), the requested identifiers (the newest 100) and the worker's running flag; it is held for
// list work only, never across a transfer, and the callbacks are called without it on the worker's
// thread. The worker decides to end and clears its flag in one locked section, so a request queued
// meanwhile always gets a worker.

// The most identifiers remembered as requested; one among them is not queued again, whether its
// fetch succeeded or not, until it drops out.
inline constexpr std::size_t kMaxRequestedImages = 100;
// The pause of the worker after each fetch.
inline constexpr std::uint32_t kImageFetchPauseMs = 500;

// True with the picture file's path when it is there. Otherwise false and, unless the identifier
// was requested already, it is queued at the front with the callback (null: none) and the worker
// started. A callback given for an identifier that is queued or being fetched joins its request,
// so every asker hears of the download. False without queueing for an identifier that is not of
// the service's form, when there is no data folder or while the services do not run.
bool GetImageFile(std::u16string_view id, DownloadDoneCallback* callback, std::u16string& path);

// Downloads the address to the identifier's picture file. The bytes go to a file of their own
// ("ID.N.part.image") that takes the picture's name only when the transfer completed with a success
// status and its first bytes show a picture; anything else is deleted and the old file stays.
// When kept: the callback's OnDownloadDone(0) and NOTIFY_IMAGE_READY to the main window. False
// when nothing was kept (also for an identifier not of the service's form or without a data
// folder). Worker threads; blocking.
bool SaveImageFromUrl(const std::string& url, std::u16string_view id, DownloadDoneCallback* callback);

// The worker runs (the service stop waits for it). Any thread.
bool IsImageFetchRunning();
// Waits for the worker to end, once the services flag is clear (the service stop). Not on the
// worker itself.
void JoinImageFetch();

// Tests. Held, the worker waits before it takes the next request (until released or the services
// stop).
void HoldImageFetchForTesting(bool hold);
// The pause after each fetch (kImageFetchPauseMs unless set).
void SetImageFetchPauseForTesting(std::uint32_t ms);
// The queued identifiers, front (next to be fetched) first.
std::vector<std::u16string> QueuedImageIdsForTesting();
// Forgets the queue and the requested identifiers; the worker must not run.
void ForgetImageRequestsForTesting();
