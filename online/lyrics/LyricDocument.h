#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/ByteLock.h"

class InputStream;

// One time-stamped line of a lyric: where it starts and which text it shows. Several lines may
// share one text (an LRC line with several time stamps).
struct LyricLine {
    std::int32_t time = 0;       // milliseconds from the start of the track
    std::int32_t textIndex = 0;  // into LyricDocument::texts
    std::int32_t width = -1;     // pixels of the text in the normal font; -1 until measured
};

// One parsed LRC text: its header tags, its offset, and its lines in time order, each pointing
// into the table of texts.
//
// Loaded on the player thread and on the lyric workers, read by the UI thread's drawing: every
// field of a shown document is read and written under `lock`. A load reads and parses the text
// into a document of its own, without any lock (a slow disk or a network share must not hold
// the drawing), and only puts the finished table in place under the lock. The methods take it
// themselves; a reader takes it around its own reads.
class LyricDocument {
public:
    // More time stamps than this are dropped, so a hostile file cannot make the line table (and
    // its quadratic sort) grow without bound.
    static constexpr std::size_t kMaxLines = 5000;
    // A lyric file larger than this is refused unread. A real LRC text is a few kilobytes, one
    // with every line translated some tens; this is room for the 5,000 stamped lines a document
    // keeps at 200 bytes each (a line and its translation). A larger file is something else
    // behind a lyric's name (a download cut into junk, a copied disk image): shown in part, its
    // first lines would pass for the track's lyric.
    static constexpr std::int64_t kMaxFileBytes = 1 << 20;
    // How long the last line lasts when the track's duration is not known.
    static constexpr std::int32_t kUnknownLastLineMs = 10000;

    std::u16string ar, ti, al, by;  // artist, title, album, author of the lyric file
    std::int32_t lrcOffset = 0;     // from the "offset:" tag
    // Set from the playing track before a load and used by the display; 0 until set.
    std::int32_t trackLyricOffset = 0;
    std::int32_t trackDuration = 0;
    std::u16string package;     // the archive that held the text; empty for a plain file
    std::u16string sourcePath;  // the path the text was read from
    std::vector<LyricLine> lines;
    std::vector<std::u16string> texts;
    mutable ByteLock lock;

    // Takes the lock: offset 0, no lines, no texts. The header tags, package and path stay until
    // the next load.
    void Clear();

    // Clears, then reads `path` when it ends in ".lrc" (any case): a file, a registered memory
    // file, or the member `path` of the archive `package` (null or empty: none). False for another
    // extension or a text that ParseLrc refuses, the document then empty. The text is read and
    // parsed apart and put in place in one step (TakeText); the lock is held only for the clear
    // and for that step.
    bool LoadFile(std::u16string_view path, const std::u16string* package);

    // Reads the text at `path` (in `package` when not empty) into this document, adding to the
    // lines and texts, and sorts them; the package and source path are recorded. For a document
    // no other thread sees yet: no lock is taken. False when it cannot be opened, when it is
    // larger than kMaxFileBytes (refused before its bytes are read or extracted), or when the
    // program stops meanwhile (the media reads are aborted); true otherwise, also without a time
    // stamp.
    bool ParseLrc(std::u16string_view path, std::u16string_view package);

    // Takes the lock and puts what ParseLrc read into `parsed` in place of this document's text:
    // its lines, texts, LRC offset, package and source path, and the header tags the text held
    // (the others stay, as after a load). `parsed` is left empty. Any thread.
    void TakeText(LyricDocument& parsed);

    // Parses the stream's text from its start (the line reader detects the encoding) and sorts
    // the lines. False when the program stopped meanwhile (the media reads are aborted), the
    // lines read so far kept unsorted. The caller holds the lock, or the document is its own.
    bool ParseLrcStream(InputStream& stream);

    // Parses one line of LRC text (the caller holds the lock).
    void ParseLine(std::u16string_view line);

    // Orders the lines by time: an exchange sort, which fixes the order of equal times (callers and
    // stored expectations rely on it). The caller holds the lock.
    void SortLines();

    // The line shown at `ms` (the last one starting at or before it); -1 before the first line or
    // with no lines. The caller holds the lock.
    int LineAt(std::int32_t ms) const;

    // Where line `index` ends: the next line's start, else the track's duration when known and
    // later than the line's start, else its start + kUnknownLastLineMs. The caller holds the lock.
    std::int32_t LineEnd(std::size_t index) const;

private:
    // Which header tags ParseLine met (one bit each for ar, ti, al, by), for TakeText.
    std::uint8_t tagsFound_ = 0;
};
