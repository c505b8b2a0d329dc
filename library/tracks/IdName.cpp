/*
 * Keeps an object's identifying triple, moves it to and from JSON, and caches the measured width
 * of its name.
 */
#include "library/tracks/IdName.h"

#include "core/json/JsonGetters.h"
#include "library/links/TextMeasure.h"

void IdName::Reset() {
    id.clear();
    name.clear();
    status = 0;
    width_ = -1;
    widthInvalid_ = -1;
}

int IdName::GetTextWidth() {
    // Any nonzero mark drops the kept width; a new or reset record starts marked.
    if (widthInvalid_ != 0) {
        widthInvalid_ = 0;
        width_ = -1;
    }
    if (width_ >= 0) return width_;
    if (name.empty()) return -1;
    const int measured = MeasureLibraryTextWidth(name);
    if (measured < 0) return -1;
    // A width of 40000 is kept as 32767; cast unclamped it would turn negative and read as not
    // measured.
    width_ = static_cast<std::int16_t>(measured > 0x7FFF ? 0x7FFF : measured);
    return width_;
}

void IdName::FromJson(const Json::Value& member) {
    if (!member.isObject()) return;
    JsonGetWString(JsonMember(member, "id"), id);
    JsonGetWString(JsonMember(member, "name"), name);
    std::int32_t value = 0;
    if (JsonGetInt(JsonMember(member, "status"), value)) status = static_cast<std::uint32_t>(value);
}

void IdName::ToJson(Json::Value& member) const {
    member = Json::Value(Json::objectValue);
    JsonSetWString(id, member["id"]);
    JsonSetWString(name, member["name"]);
    member["status"] = Json::Value(static_cast<Json::UInt>(status));
}
