#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/AtomicFile.h"
#include "core/json/JsonLimits.h"

// Loading and saving whole JSON documents. None of these throws; on false the output value is
// left as it was. Any thread (each call works on its own values).

// The largest document LoadJsonFile reads (and SaveJsonFile writes) unless the caller names its
// own cap.
constexpr std::int64_t kMaxJsonFileSize = 0xFFFFFF;

// Opens the path as a FileSource (registered memory files included), refuses a size above
// `maxBytes` without reading it, reads all of it and parses it with ParseJsonText.
// False when it cannot be opened, is empty or too large, cannot be read whole, or does not parse.
bool LoadJsonFile(Json::Value& value, std::u16string_view path, std::int64_t maxBytes = kMaxJsonFileSize);

// Parses the first object found in the text. A length below 1 means `text` is NUL-terminated.
// Parsing starts at the first "{" (so a byte order mark, an HTTP preamble or other stray bytes
// before it are skipped); when the document there fails, it is tried again from the next "{", so
// that garbage followed by a broken object and then a valid one gives the valid one. Comments are
// allowed and dropped. Nesting deeper than the reader's limit fails.
//
// The retries are bounded so that hostile text stays linear: at most kMaxJsonParseAttempts
// attempts, and the failed attempts together may cover at most 4 times the text's length.
//
// With limits, each attempt's document is counted first (JsonFitsLimits) and one that passes a
// bound ends the parse with false before the reader builds any of it.
bool ParseJsonText(Json::Value& value, const char* text, std::int64_t length, const JsonLimits& limits = {});
constexpr int kMaxJsonParseAttempts = 64;

// One parse of the reader (as ParseJsonText makes them) of the value that starts at `begin`, with
// no search for a later "{" when it fails: a piece of a larger text, found by SplitJsonArrayMember.
bool ParseJsonValueAt(Json::Value& value, const char* begin, const char* end);

// False for an empty vector, else ParseJsonText over its bytes.
bool ParseJsonBytes(const std::vector<std::uint8_t>& bytes, Json::Value& value, const JsonLimits& limits = {});

// The compact form of the value: one line ending with a line feed. Text is written as the UTF-8 it
// is (only quotes, backslashes and control characters are escaped), so Chinese text takes three
// bytes a character rather than a six-byte escape; empty when the value cannot be written.
std::string JsonToCompactText(const Json::Value& value);

// Writes JsonToCompactText of the value as the whole file, through SaveFileAtomically: false when
// the file could not be written completely, in which case the old file is kept unchanged. A text
// longer than `maxBytes` (the cap its reader applies) is not written at all, so that nothing is
// ever saved that LoadJsonFile would refuse at the next start: false, and the old file stays.
bool SaveJsonFile(const Json::Value& value, std::u16string_view path, FileAccess access = FileAccess::Shared,
                  std::int64_t maxBytes = kMaxJsonFileSize);
