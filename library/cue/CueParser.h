#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/cue/CueSheet.h"

class InputStream;

// The most tokens a sheet line may have; a line with more is ignored.
inline constexpr int kMaxCueTokens = 8;
// The longest token kept, in UTF-16 units; a longer one is cut there.
inline constexpr std::size_t kMaxCueTokenUnits = 0x3FFF;
// A sheet file larger than this is refused unread (real sheets are a few kilobytes).
inline constexpr std::int64_t kMaxCueSheetBytes = 4 << 20;
// The most tracks a sheet gives; TRACK lines past this are ignored.
inline constexpr int kMaxCueTracks = 999;

using CueTokens = std::array<std::u16string, kMaxCueTokens>;

// Splits a sheet line at spaces outside double quotes (several spaces count as one; a quote
// switches quoting and stays in the token). When a space ends an eighth token the line is ignored
// and 0 is returned. Each token is then trimmed (code units of 32 or less), loses one double quote
// at its end and one at its start, and is trimmed again. Returns the number of tokens stored at
// the front of `tokens`. Pure; any thread.
int SplitCueLine(std::u16string_view line, CueTokens& tokens);

// "mm:ss:ff" (ff: CD frames of 1/75 s) as milliseconds, the fraction dropped: up to three
// numbers separated by ":", characters other than digits and ":" ignored, a third ":" ends the
// text. Saturates at UINT32_MAX instead of wrapping. Pure; any thread.
std::uint32_t ParseCueTime(std::u16string_view text);

// The sheet reader as a push parser: feed it the lines of a sheet, then Finish. No I/O.
class CueParser {
public:
    // One line of the sheet (without its line end).
    void FeedLine(std::u16string_view line);
    // Appends the track under construction, works out starts, ends, performers and totals, and
    // moves the result into `sheet` (which is emptied first). The parser is empty afterwards.
    void Finish(CueSheet& sheet);

private:
    CueSheet sheet_;
    CueTrack track_;
    bool started_ = false;  // a TRACK line was seen
    bool capped_ = false;   // kMaxCueTracks reached: the rest of the sheet is ignored
};

// Reads the sheet from the stream's current text (byte order mark, UTF-8 detection or the legacy
// code page, as the line reader decides). False, with the sheet empty, when the stream is larger
// than kMaxCueSheetBytes; otherwise true, even when no track was found. The stream's owner thread.
bool ParseCueSheetStream(CueSheet& sheet, InputStream& stream);

// Empties the sheet and reads it from `path`: a registered memory file or a plain file, or, with a
// package, that member of the archive (through the CueMediaLink's member opener). False when it
// cannot be opened or is too large; true when it could be read, even with no tracks. Any thread.
bool ParseCueSheet(CueSheet& sheet, std::u16string_view path, std::u16string_view package);
