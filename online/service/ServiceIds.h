#pragma once

#include <string>
#include <string_view>

// The service names its objects by identifiers whose first two characters give their kind.
enum ServiceIdKind : int {
    kIdKindNone = -1,
    kIdKindTrack = 0,     // "tr", path segment "track"
    kIdKindArtist = 1,    // "ar", "artist"
    kIdKindAlbum = 2,     // "al", "album"
    kIdKindPlaylist = 3,  // "pl", "playlist"
    kIdKindRadio = 4,     // "rd", "radio"
    kIdKindPerson = 5,    // "ps", "person"
};
inline constexpr int kServiceIdKindCount = 6;

// The longest identifier taken from the service, in UTF-16 units.
inline constexpr std::size_t kMaxServiceIdLength = 128;

// Pure functions; any thread.

// The kind by the first two UTF-16 units (lower case only); -1 for an identifier of two units or
// fewer or with another prefix.
int GetServiceIdKind(std::u16string_view id);

// Appends the kind's path segment; false and nothing appended for a kind outside 0..5.
bool AppendKindPathSegment(int kind, std::string& url);
// The same for the identifier's kind.
bool AppendIdKindPathSegment(std::u16string_view id, std::string& url);

// The kind's label for the windows ("曲目", "艺人", ...); null outside 0..5.
const char16_t* GetServiceKindLabel(int kind);

// True when the identifier has the service's form: a kind prefix followed by one or more ASCII
// letters, digits, "_" or "-", at most kMaxServiceIdLength units in all. Only such identifiers
// enter a request address or a file name: "/", "..", "?", "#", "%", blanks and anything outside
// ASCII never do.
bool IsServiceIdForm(std::u16string_view id);

// Appends the identifier (ASCII, so its UTF-8 form is itself) to a request address or a UTF-16
// path. False and nothing appended when it is not of the service's form.
bool AppendServiceId(std::string& url, std::u16string_view id);
bool AppendServiceId(std::u16string& path, std::u16string_view id);

// The address of an endpoint of the identifier's own kind: ApiUrl(segment + "/" + action + "/" +
// id + ".json"), e.g. "artist/get_info/ar12.json". False (and `url` empty) for an identifier not of
// the service's form or when no service address is set.
bool BuildIdKindUrl(std::u16string_view id, std::string_view action, std::string& url);
