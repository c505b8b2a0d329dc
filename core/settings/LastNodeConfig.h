#pragma once

#include <json/json.h>

#include "core/settings/Settings.h"

// The "last_node" member of the settings file: the list played last and where to resume it.
// Pure functions over the given values; any thread.

// When "last_node" is an object or absent: resets the node (no list, offset -1, track -1, no radio
// track), then reads "type" (its low byte is the kind), "id", "name", "offset", "track",
// "radio_track" and "owner" ({"id", "name", "status"}), each when readable. Anything else as
// "last_node" leaves the node as it was.
void ReadLastNode(const Json::Value& root, LastNode& node);

// Writes {"type", "id", "name", "owner", "offset", "track"}, and "radio_track" when there is one.
void WriteLastNode(const LastNode& node, Json::Value& root);

// The resume rule: when the last list is not to be resumed inside its track (autoplay or resuming
// is off, or a path was given on the command line), the offset becomes -1 and the radio track
// empty; the track index stays, so an autoplay starts that track from its beginning.
void ApplyResumeRule(bool pathGivenOnCommandLine, Settings& settings);
