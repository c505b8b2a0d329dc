#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/http/HttpRequest.h"

// The one place that speaks HTTP, over libcurl's easy interface. Any worker thread may transfer;
// the layer's lock is held only for its own records, never across a transfer.

// The longest answer a memory GET keeps; a longer one fails the transfer.
inline constexpr std::size_t kMaxMemoryBody = 64u * 1024u * 1024u;

// GETs the URL and leaves the whole answer body in `body` (cleared first). True when the
// transfer completed, whatever the HTTP status; false on any transfer error, an address that is
// not http or https, an answer past kMaxMemoryBody, or after the time-outs (20 s to connect,
// 60 s in all). Redirections are not followed.
bool HttpGetToMemory(HttpRequest& request, const std::string& url, std::vector<std::uint8_t>& body);

// The reference-counted global initialisation of libcurl. The services hold one reference while
// they run; every transfer holds one while it runs. Any thread.
void AcquireHttpGlobal();
void ReleaseHttpGlobal();
bool IsHttpGlobalReleased();

// The last transfer's address ("no-url" before the first) and its start (platform::NowMs).
std::string LastRequestUrl();
std::uint64_t LastRequestTick();
