/*
 * Ignores the track: empties both outputs and answers false.
 */
#include "online/lyrics/SiblingPlayerLyrics.h"

bool FindSiblingPlayerLyricFile(const LocalTrack&, std::u16string& package, std::u16string& path) {
    package.clear();
    path.clear();
    return false;
}
