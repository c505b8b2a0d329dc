/*
 * Converts the last played list to and from its JSON object and decides whether its resume
 * position survives. ApplyResumeRule changes the node in place, so it has to run after
 * ReadLastNode and after the autoplay and continue flags are read; otherwise it would judge old
 * flags or have its result overwritten.
 */
#include "core/settings/LastNodeConfig.h"

#include "core/json/JsonGetters.h"

void ReadLastNode(const Json::Value& root, LastNode& node) {
    const Json::Value& object = JsonMember(root, "last_node");
    if (!object.isNull() && !object.isObject()) return;
    // The reset comes after the type test and before the reads, so a key absent from the file
    // gives the default and not a value left from earlier.
    node = LastNode();
    std::int32_t kind = 0;
    // 258 becomes kind 2, and -1 becomes 255, which means no list.
    if (JsonGetInt(JsonMember(object, "type"), kind)) node.kind = static_cast<std::uint8_t>(kind & 0xFF);
    JsonGetWString(JsonMember(object, "id"), node.data);
    JsonGetWString(JsonMember(object, "name"), node.name);
    JsonGetInt(JsonMember(object, "offset"), node.offset);
    JsonGetInt(JsonMember(object, "track"), node.track);
    JsonGetWString(JsonMember(object, "radio_track"), node.radioTrack);
    const Json::Value& owner = JsonMember(object, "owner");
    if (owner.isObject()) {
        const Json::Value& id = JsonMember(owner, "id");
        const Json::Value& name = JsonMember(owner, "name");
        if (id.isString()) JsonGetWString(id, node.owner.id);
        if (name.isString()) JsonGetWString(name, node.owner.name);
        std::int32_t status = 0;
        // The cast keeps the bits: a status of -1 is held as 4294967295.
        if (JsonGetInt(JsonMember(owner, "status"), status)) node.owner.status = static_cast<std::uint32_t>(status);
    }
}

void WriteLastNode(const LastNode& node, Json::Value& root) {
    Json::Value object(Json::objectValue);
    object["type"] = node.kind;
    JsonSetWString(node.data, object["id"]);
    JsonSetWString(node.name, object["name"]);
    Json::Value owner(Json::objectValue);
    JsonSetWString(node.owner.id, owner["id"]);
    JsonSetWString(node.owner.name, owner["name"]);
    owner["status"] = Json::UInt(node.owner.status);
    object["owner"] = owner;
    object["offset"] = node.offset;
    object["track"] = node.track;
    // Leaving the key out is enough, since the reader's reset already makes the radio track empty.
    if (!node.radioTrack.empty()) JsonSetWString(node.radioTrack, object["radio_track"]);
    root["last_node"] = object;
}

void ApplyResumeRule(bool pathGivenOnCommandLine, Settings& settings) {
    // With autoplay off, an offset of 83000 becomes -1 while a track of 4 stays 4.
    if (settings.autoPlayWhenStart && settings.continueLastBreak && !pathGivenOnCommandLine) return;
    settings.lastNode.radioTrack.clear();
    settings.lastNode.offset = -1;
}
