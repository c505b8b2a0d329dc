/*
 * Folds the records of separate tag readers into one result by filling gaps, so for each field the
 * record merged first with a usable value wins.
 */
#include "library/tags/TagMerge.h"

#include "core/util/Trim.h"
#include "library/tags/TrackInfo.h"

namespace {

void MergeText(const std::u16string& from, std::u16string& into) {
    if (into.empty() && HasVisibleText(from)) into = from;
}

void MergeNumber(std::uint16_t from, std::uint16_t& into) {
    if (into == 0) into = from;
}

}  // namespace

bool HasVisibleText(const std::u16string& text) {
    for (char16_t c : text) {
        if (c > 0x20 && c != u'?') return true;
    }
    return false;
}

void MergeTagRecord(const TrackInfo& record, TrackInfo& result) {
    // The mask keeps the record's other flag bits out of the result.
    result.SetFlag(record.flags & (TRACK_INFO_HAS_LYRICS | TRACK_INFO_HAS_PICTURE));
    // The duration comes from the stream, not from the tag text: it counts even beside an
    // empty tag.
    if (result.durationMs < 0 && record.durationMs >= 0) result.durationMs = record.durationMs;
    // A lone title "A" stops here and takes its genre and year with it; "Ab" lets every field
    // below through.
    if (record.title.size() <= 1 && record.artist.size() <= 1 && record.album.size() <= 1) return;
    MergeText(record.title, result.title);
    MergeText(record.artist, result.artist);
    MergeText(record.album, result.album);
    MergeText(record.genre, result.genre);
    MergeText(record.comment, result.comment);
    MergeNumber(record.year, result.year);
    MergeNumber(record.trackNumber, result.trackNumber);
    MergeNumber(record.trackTotal, result.trackTotal);
}

void TrimTagStrings(TrackInfo& result) {
    TrimString(result.title);
    TrimString(result.artist);
    TrimString(result.album);
    TrimString(result.genre);
    TrimString(result.comment);
}
