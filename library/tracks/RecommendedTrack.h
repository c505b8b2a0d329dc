#pragma once

#include <json/json.h>

#include <string>

#include "library/tracks/OnlineTrack.h"

// A track the service recommends, with its recommendation text.
class RecommendedTrack : public OnlineTrack {
public:
    std::u16string intro;

    // For an object: OnlineTrack::FromJson, then "intro" when readable.
    void FromJson(const Json::Value& object);
};
