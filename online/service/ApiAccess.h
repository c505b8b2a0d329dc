#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/JsonLimits.h"

// The service's JSON web API: one GET per call; every answer is a JSON object with "err_code".

// The result when there was no transfer, the transfer failed, the body was empty or no JSON, or
// the object had no "err_code". 0 is success; anything else is the service's own code.
inline constexpr int API_NO_ANSWER = -1000000;

// The bounds of an answer, so that a broken or hostile server costs a few tens of MB at most.
// Answers are small: a list of 500 tracks is about 160 KB and 23,000 values (member names
// counted: some 45 values and 315 bytes a track). The caps leave a wide margin: 4 MiB of body
// (25 times such a list), 100,000 values (over 2,000 tracks; built, at most about 16 MB) and a
// nesting of 32 (answers nest 5 deep). A larger body fails the transfer; a document past the
// value or depth bound is refused before any of it is built.
inline constexpr std::int64_t kMaxApiAnswerBytes = 4 * 1024 * 1024;
inline constexpr JsonLimits kApiAnswerLimits{100000, 32};

// Parses an answer body into `answer` and reads its "err_code" (an int, or a string of digits).
// The parsed object stays in `answer` whatever its code; `answer` is null when nothing parsed, the
// body is above kMaxApiAnswerBytes or the document passes kApiAnswerLimits.
// Gives the code or API_NO_ANSWER. Pure; any thread.
int ParseApiAnswer(const std::vector<std::uint8_t>& body, Json::Value& answer);

// One GET of the URL (build it with ApiUrl, ServiceAddress.h); gives "err_code" or
// API_NO_ANSWER, the answer as ParseApiAnswer leaves it. HTTP error statuses are no failure: a
// 404 whose body is JSON gives its "err_code". Worker threads only; blocking.
int ApiGet(const std::string& url, Json::Value& answer);

// As ApiGet, but a URL asked before in this run is answered from the file that holds its first
// successful answer, without a transfer. A fresh answer with "err_code" 0 is saved (raw body) to
// `savePath` when one is given (written whole or not at all), else to a new file with an
// unpredictable name in the private temporary folder; when no file can be written, the answer is
// still given and not remembered. Answers with another code are never remembered. A remembered
// file that cannot be read back (gone, damaged) is forgotten and the URL fetched again.
// Worker threads, several at once; the cache lock is never held across a transfer.
int ApiGetCached(const std::string& url, Json::Value& answer, std::u16string_view savePath = {});

// Deletes every file the answer cache names (the entries stay, and are dropped when next met).
// Called by the service stop once the workers have ended. Any thread.
void DeleteApiCacheFiles();
