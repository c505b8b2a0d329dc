/*
 * Builds a sheet from text lines in one forward pass. ParseCueSheet picks the source,
 * ParseCueSheetStream feeds its lines to FeedLine, and Finish fills in what needs the whole sheet.
 * Once started_ is set, track_ holds the track under construction; it joins sheet_.tracks when the
 * next TRACK line or Finish closes it.
 */
#include "library/cue/CueParser.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/io/FileSource.h"
#include "core/io/InputStream.h"
#include "core/io/MemoryFileRegistry.h"
#include "library/cue/CueMediaLink.h"

namespace {

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The C library's wtol on a token: blanks, an optional sign, then digits up to the first other
// character; saturated to the 16-bit range the track number is kept in.
std::int16_t TrackNumberOf(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] <= 32) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::int32_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Capped at each digit so that a long number cannot overflow. The cap of 32768, one above
        // the positive limit, lets -32768 through; the clamp below turns a positive 32768 into
        // 32767.
        value = std::min<std::int32_t>(value * 10 + (text[i] - u'0'), 32768);
    }
    if (negative) value = -value;
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

std::int32_t ToStartMs(std::uint32_t ms) {
    // Without the limit a saturated time would turn negative, and -1 as an end means the end of
    // the file.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(ms, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void CueParser::FeedLine(std::u16string_view line) {
    CueTokens tokens;
    const int count = SplitCueLine(line, tokens);
    if (count == 0 || capped_) return;
    const std::u16string& keyword = tokens[0];
    const std::u16string& argument = tokens[1];  // empty when the line has one token

    if (EqualsNoCase(keyword, u"FILE")) {
        // Accepted before and after the first TRACK alike. An open track that already has a file
        // keeps it until its INDEX 01 adopts this one.
        sheet_.currentFile = argument;
        return;
    }
    // Up to the first TRACK line, TITLE and PERFORMER describe the sheet; after it they describe
    // the open track.
    if (!started_) {
        if (EqualsNoCase(keyword, u"PERFORMER")) {
            sheet_.performer = argument;
        } else if (EqualsNoCase(keyword, u"TITLE")) {
            sheet_.title = argument;
        } else if (EqualsNoCase(keyword, u"TRACK")) {
            started_ = true;
            track_.file = sheet_.currentFile;
            track_.number = TrackNumberOf(argument);
        }
        return;
    }
    if (EqualsNoCase(keyword, u"TRACK")) {
        // Past the cap the rest of the sheet is ignored; the track under construction is kept.
        if (static_cast<int>(sheet_.tracks.size()) >= kMaxCueTracks - 1) {
            // The open track is not in the vector yet: 998 stored tracks plus this one make 999
            // once Finish appends it.
            capped_ = true;
            return;
        }
        // Empty when no FILE came before the TRACK line; the latest FILE then stands in.
        if (track_.file.empty()) track_.file = sheet_.currentFile;
        sheet_.tracks.push_back(std::move(track_));
        track_.Reset();
        track_.file = sheet_.currentFile;
        track_.number = TrackNumberOf(argument);
    } else if (EqualsNoCase(keyword, u"TITLE")) {
        track_.title = argument;
    } else if (EqualsNoCase(keyword, u"PERFORMER")) {
        track_.performer = argument;
    } else if (EqualsNoCase(keyword, u"INDEX")) {
        // Compared as text, so only the two-digit spellings count; other indexes are ignored.
        if (argument == u"00") {
            track_.index00Ms = ParseCueTime(tokens[2]);
        } else if (argument == u"01") {
            // The track's audio is the file in force here: a ripper that appends each gap to the
            // previous file writes the next FILE between a track's INDEX 00 and its INDEX 01.
            track_.index01Ms = ParseCueTime(tokens[2]);
            if (!sheet_.currentFile.empty()) track_.file = sheet_.currentFile;
        }
    }
}

void CueParser::Finish(CueSheet& sheet) {
    if (started_) {
        if (track_.file.empty()) track_.file = sheet_.currentFile;
        sheet_.tracks.push_back(std::move(track_));
    }
    std::vector<CueTrack>& tracks = sheet_.tracks;
    // The total is the highest number, not the count: tracks numbered 5 to 8 give 8.
    std::int16_t highest = -1;
    for (const CueTrack& t : tracks) highest = std::max(highest, t.number);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        CueTrack& t = tracks[i];
        t.startMs = ToStartMs(t.index01Ms);
        t.endMs = -1;
        // A track ends where the next one starts only if both share a file: starts of 0 and 205493
        // give the first an end of 205493. This looks ahead, so it has to wait until the last
        // track is appended.
        if (i + 1 < tracks.size() && tracks[i + 1].file == t.file) {
            t.endMs = ToStartMs(tracks[i + 1].index01Ms);
        }
        if (t.performer.empty()) t.performer = sheet_.performer;
        t.total = highest;
    }
    sheet = std::move(sheet_);
    sheet_.Clear();
    track_.Reset();
    started_ = false;
    capped_ = false;
}

bool ParseCueSheetStream(CueSheet& sheet, InputStream& stream) {
    sheet.Clear();
    if (stream.GetSize() > kMaxCueSheetBytes) return false;
    CueParser parser;
    std::u16string line;
    while (stream.ReadTextLine(line)) parser.FeedLine(line);
    parser.Finish(sheet);
    return true;
}

bool ParseCueSheet(CueSheet& sheet, std::u16string_view path, std::u16string_view package) {
    sheet.Clear();
    if (path.empty()) return false;
    // A registered memory file is opened directly even when a package is given, so it is not
    // looked for among the archive's members.
    if (package.empty() || IsMemoryFile(path)) {
        FileSource source;
        if (!source.Open(path)) return false;
        return ParseCueSheetStream(sheet, source);
    }
    const std::unique_ptr<InputStream> member = CueOpenMember(package, path);
    if (!member) return false;
    return ParseCueSheetStream(sheet, *member);
}
