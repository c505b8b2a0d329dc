#pragma once

#include <json/json.h>

#include <string_view>
#include <vector>

#include "library/tracks/IdName.h"

// The file of an element radio (local folder + "%lu.radio"): a JSON object with the station's
// "id" (the file name), "name" and "status" and "members", an array of IdName objects (the artists,
// albums or tracks the radio is built from), unique by id, written compactly. Pure file work; any
// thread.

// The most members a file gives (the editor makes at most 16).
inline constexpr std::size_t kMaxElementRadioMembers = 256;

Json::Value ElementRadioToJson(const IdName& station, const std::vector<IdName>& members);
// Writes through an atomic save; false when the file could not be written whole.
bool WriteElementRadioFile(std::u16string_view path, const IdName& station, const std::vector<IdName>& members);

// The station's keys when readable, and the members (objects only, unique by id, at most
// kMaxElementRadioMembers) appended to `members`. False when it is no object.
bool ElementRadioFromJson(const Json::Value& document, IdName& station, std::vector<IdName>& members);
// False when the file cannot be loaded or is no radio file.
bool ReadElementRadioFile(std::u16string_view path, IdName& station, std::vector<IdName>& members);
