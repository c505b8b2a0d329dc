/*
 * Reads a recommended track by letting the base class read the shared keys first and then adding
 * the recommendation text.
 */
#include "library/tracks/RecommendedTrack.h"

#include "core/json/JsonGetters.h"

void RecommendedTrack::FromJson(const Json::Value& object) {
    if (!object.isObject()) return;
    OnlineTrack::FromJson(object);
    JsonGetWString(JsonMember(object, "intro"), intro);
}
