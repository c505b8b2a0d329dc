#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

// The (identifier, name, status) triple in which the service names every object; also used for
// lists kept in files (the identifier is then the file name). No virtual operations; copying copies
// every member. Not locked: a record held in a list is read and written under that list's lock.
class IdName {
public:
    std::u16string id;
    std::u16string name;
    // For a track, bit 0 set means the service allows it to be played.
    std::uint32_t status = 0;

    // Empty id and name, status 0, the cached width forgotten and marked for measuring again.
    void Reset();

    bool SameId(const IdName& other) const { return id == other.id; }
    // The list containers' equality.
    bool SameItem(const IdName& other) const { return SameId(other); }

    // The name, or null when it is empty.
    const char16_t* NameText() const { return name.empty() ? nullptr : name.c_str(); }

    // The name's width in the toolkit's normal font, measured once and kept; a width marked
    // invalid is dropped first and measured again. -1 when the name is empty or nothing can measure
    // it (measured again at the next call). UI thread (the list views lay out rows with it).
    int GetTextWidth();
    // Marks the kept width invalid (the name changed).
    void InvalidateTextWidth() { widthInvalid_ = -1; }

    // Only when `member` is an object: "id" and "name" (UTF-8 strings) and "status" (an integer),
    // each only when readable; the others keep their values.
    void FromJson(const Json::Value& member);
    // Makes `member` an object with "id", "name" (UTF-8 strings) and "status" (unsigned).
    void ToJson(Json::Value& member) const;

private:
    std::int16_t width_ = -1;
    std::int16_t widthInvalid_ = -1;
};
