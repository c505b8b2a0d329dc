#pragma once

#include <cstdint>

class LocalTrack;

// The most bytes the entry can take in its list file (LocalTrack::ToJson written compactly as
// UTF-8, with the comma that separates it from the next): every text counted at its widest
// escaped form and every number at its widest value, so that changing a duration, a range or
// the flags in place never makes the entry larger than this. Any thread.
std::int64_t LocalTrackFileBytes(const LocalTrack& entry);

// The member a list file's entry carries only when the user unlinked its lyric, as written
// between "lyric" and "package".
inline constexpr char kLyricUnlinkedMember[] = ",\"lyric_unlinked\":true";

// What a list file takes beside its entries: {"focus":-2147483648,"tracks":[]} and the line feed,
// with room to spare.
inline constexpr std::int64_t kLocalListFileOverheadBytes = 64;
