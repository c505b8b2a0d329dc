#pragma once

#include <string>

struct TrackInfo;

// True when the text has a character above U+0020 other than '?'.
bool HasVisibleText(const std::u16string& text);

// Merges one reader's record into the result: its lyrics and picture flags always; its duration
// when the result has none; the rest only when its title, artist or album is longer than one
// character: each string that has visible text into an empty string of the result, the year,
// track number and track total into zero ones. Pure: any thread.
void MergeTagRecord(const TrackInfo& record, TrackInfo& result);

// Strips the characters up to U+0020 from both ends of the result's five strings.
void TrimTagStrings(TrackInfo& result);
