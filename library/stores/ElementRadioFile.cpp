/*
 * Converts a station and its members to and from one JSON object, with a file function on top of
 * each direction. Writing and reading both pass the members through the same unique test, so the
 * first of several with the same id is kept.
 */
#include "library/stores/ElementRadioFile.h"

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"

namespace {

void AddUniqueMember(std::vector<IdName>& members, const IdName& member) {
    for (const IdName& known : members) {
        if (known.SameId(member)) return;
    }
    members.push_back(member);
}

}  // namespace

Json::Value ElementRadioToJson(const IdName& station, const std::vector<IdName>& members) {
    Json::Value document;
    station.ToJson(document);
    std::vector<IdName> unique;
    for (const IdName& member : members) AddUniqueMember(unique, member);
    Json::Value& list = document["members"];
    // Made an array up front, so a station without members is written with an empty list and not
    // with null.
    list = Json::Value(Json::arrayValue);
    for (const IdName& member : unique) member.ToJson(list.append(Json::Value()));
    return document;
}

bool WriteElementRadioFile(std::u16string_view path, const IdName& station, const std::vector<IdName>& members) {
    return SaveJsonFile(ElementRadioToJson(station, members), path, FileAccess::Private);
}

bool ElementRadioFromJson(const Json::Value& document, IdName& station, std::vector<IdName>& members) {
    if (!document.isObject()) return false;
    station.FromJson(document);
    const Json::Value& list = JsonMember(document, "members");
    if (list.isArray()) {
        for (const Json::Value& element : list) {
            // Counts what the vector held before the call too; duplicates and elements that are no
            // objects do not use up the cap.
            if (members.size() >= kMaxElementRadioMembers) break;
            if (!element.isObject()) continue;
            IdName member;
            member.FromJson(element);
            AddUniqueMember(members, member);
        }
    }
    // A missing or unusable "members" still gives true, with the station alone read.
    return true;
}

bool ReadElementRadioFile(std::u16string_view path, IdName& station, std::vector<IdName>& members) {
    Json::Value document;
    return LoadJsonFile(document, path) && ElementRadioFromJson(document, station, members);
}
