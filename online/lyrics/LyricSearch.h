#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "online/lyrics/LyricResult.h"

class LocalTrack;

// The signed search of the lyric server and the reading of its answer.

// The version text every search sends and signs.
inline constexpr std::string_view kLyricSearchVersion = "2011/07/24 20:37";

// One answer gives at most this many results: a real answer holds a few tracks with a few lyrics
// each, so anything past it is a broken or hostile server, which must not fill the dialog's list
// (and the memory) without end.
inline constexpr std::size_t kMaxLyricSearchResults = 200;

// The search address for the three tag values: each converted to simplified Chinese and trimmed,
// every byte of its UTF-8 form percent-encoded, then the version, `randomText` and the signature:
// the MD5 of (MD5 of album + title + artist as raw UTF-8) + the signing constant + the version +
// `randomText`. Empty when no lyric server is set. Pure apart from reading the settings; any thread.
std::string BuildLyricSearchUrl(std::u16string_view album, std::u16string_view title,
                                std::u16string_view artist, std::string_view randomText);

// The signed search for the track's album, title and artist (a fresh random number each time),
// GET to memory under the service answers' body cap. True when the transfer succeeded and the body
// parsed as JSON (`answer` holds it; null otherwise). Worker threads; blocking. The signing
// constant never reaches the log: only the address, which holds the signature alone, is recorded.
bool RequestLyricSearch(const LocalTrack& track, Json::Value& answer);

// The results of an answer, `results` emptied first: nothing unless "err_code" is present and 0.
// For each object of "tracks", in order: its "album", "artist", "title" (trimmed), the first
// string of "album_cover" and of "artist_image"; then one result per element of "lyric" ("url",
// "editor", "length" from elements that are objects, a result without lyric for any other
// element), or one result without lyric when "lyric" is missing, no array or empty. Stops at
// kMaxLyricSearchResults. Pure; any thread.
void ParseLyricSearchAnswer(const Json::Value& answer, std::vector<LyricResult>& results);
