#pragma once

#include <json/json.h>

#include <string>
#include <string_view>

// The library's way to the online service. The library sits below the service client, so the
// client (or the start-up) fills this in once at start with plain functions; until then every
// request gives kLibraryNoAnswer, no identifier has a kind and none has the service's form.
//
// Set before any thread that uses it starts (tests set it between cases); read from any thread.

// The result of a request that got no answer (the service client's own no-answer value).
inline constexpr int kLibraryNoAnswer = -1000000;

// The kinds of service identifiers by their two-letter prefix.
enum class IdKind : int { None = -1, Track = 0, Artist = 1, Album = 2, Playlist = 3, Radio = 4, Person = 5 };

struct ServiceLink {
    // One GET of the service's endpoint (what follows the API base and "/0.4/", for example
    // "track/get_name/tr1.json"); gives the answer's "err_code" or kLibraryNoAnswer, and the parsed
    // answer. Blocking; worker threads.
    int (*apiGet)(const std::string& endpoint, Json::Value& answer) = nullptr;
    // The identifier's kind, -1 when it has none.
    int (*idKind)(std::u16string_view id) = nullptr;
    // True when the identifier has the service's form (a kind prefix, then ASCII letters, digits,
    // "_" or "-"): only such identifiers enter a request or a file name.
    bool (*isIdForm)(std::u16string_view id) = nullptr;
};

void SetServiceLink(const ServiceLink& link);

int ServiceApiGet(const std::string& endpoint, Json::Value& answer);
IdKind ServiceIdKindOf(std::u16string_view id);
bool HasServiceIdForm(std::u16string_view id);
