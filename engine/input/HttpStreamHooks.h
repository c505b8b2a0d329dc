#pragma once

#include <curl/curl.h>

// How the media download joins the program's HTTP layer, which lives above the engine: the
// layer fills these in when it starts (its reference-counted libcurl initialisation and its
// proxy), so that media streams go through the same proxy as every other request. Without them
// the download initialises libcurl itself and uses no proxy at all (no proxy variable of the
// environment either).
struct HttpStreamHooks {
    void (*acquireGlobal)() = nullptr;      // before a download creates its handles
    void (*releaseGlobal)() = nullptr;      // after it has cleaned them up
    void (*applyProxy)(CURL* handle) = nullptr;  // on each new easy handle
    // Polled while a transfer runs: true drops it and ends the download, as the layer's own
    // transfers end when the services stop.
    bool (*transfersAborted)() = nullptr;
};

// Any thread; downloads started afterwards use the new hooks. Null members take the defaults.
void SetHttpStreamHooks(const HttpStreamHooks& hooks);
HttpStreamHooks GetHttpStreamHooks();
