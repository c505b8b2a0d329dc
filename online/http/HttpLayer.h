#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/http/HttpRequest.h"

// The one place that speaks HTTP, over libcurl's easy interface. Any worker thread may transfer;
// the layer's lock is held only for its own records, never across a transfer. Only http:// and
// https:// addresses are fetched (also after a redirect, which is never followed anyway).

// The longest answer body a transfer takes unless the request sets its own cap.
inline constexpr std::int64_t kMaxHttpBody = 64 * 1024 * 1024;

// GETs the URL and leaves the whole answer body in `body` (cleared first). True when the
// transfer completed, whatever the HTTP status (an error page arrives like any other body);
// false for an empty URL or one that is not http or https, or while AbortHttpTransfers is raised
// (no request then), on any transfer error, the abort, an answer past the cap, or after the
// time-outs. Any worker thread; blocking.
bool HttpGetToMemory(HttpRequest& request, const std::string& url, std::vector<std::uint8_t>& body);

// The reference-counted global initialisation of libcurl. The services hold one reference while
// they run; every transfer holds one while it runs. Any thread. Release at 0 does nothing.
void AcquireHttpGlobal();
void ReleaseHttpGlobal();
bool IsHttpGlobalReleased();

// While raised, every transfer that runs ends within about a second and every one asked for fails
// at once, each as a network error would (a download leaves no file): the services' stop raises
// it before it waits for their workers, so that a server that never answers cannot hold the end
// of the program, and lowers it once the last transfer has ended. A termination request of the
// system counts as raised too: a window that waits for its worker as it closes with the program
// (the login's) must not wait for the server either. Any thread.
void AbortHttpTransfers(bool abort);
bool AreHttpTransfersAborted();

// The last transfer's address ("no-url" before the first), copied, and its start
// (platform::NowMs). Any thread.
std::string LastRequestUrl();
std::uint64_t LastRequestTick();
