#include "online/lyrics/LyricDocument.h"

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/io/MemoryFileRegistry.h"
#include "core/services/ServiceState.h"
#include "core/text/TextCleanup.h"
#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "core/util/Log.h"
#include "core/util/Trim.h"
#include "engine/input/ArchiveMemberReader.h"
#include "engine/input/LocalStream.h"

namespace {

constexpr std::int64_t kMaxMs = std::numeric_limits<std::int32_t>::max();

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Adds a digit to a field, saturating at the largest millisecond count a line can hold.
std::int64_t AddDigit(std::int64_t field, char16_t digit) {
    const std::int64_t next = field * 10 + (digit - u'0');
    return next > kMaxMs ? kMaxMs : next;
}

// The offset tag's value after "offset:": digits build the magnitude, the last sign wins,
// anything else is skipped; the magnitude saturates.
std::int32_t ParseOffset(std::u16string_view value) {
    std::int64_t magnitude = 0;
    bool negative = false;
    for (char16_t c : value) {
        if (IsDigit(c)) {
            magnitude = AddDigit(magnitude, c);
        } else if (c == u'+') {
            negative = false;
        } else if (c == u'-') {
            negative = true;
        }
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// A time stamp "mm:ss.fff" (also "mm:ss:f"); false when a character does not belong in one.
bool ParseTimeStamp(std::u16string_view tag, std::int32_t& out) {
    std::int64_t fields[3] = {0, 0, 0};
    int field = 0;
    int fractionDigits = 0;
    for (char16_t c : tag) {
        if (c == u':') {
            if (field < 2) ++field;
        } else if (c == u'.') {
            field = 2;
        } else if (IsDigit(c)) {
            if (field < 2) {
                fields[field] = AddDigit(fields[field], c);
            } else {
                static constexpr int kWeights[] = {100, 10, 1};
                if (fractionDigits < 3) fields[2] += (c - u'0') * kWeights[fractionDigits];
                ++fractionDigits;
            }
        } else {
            return false;
        }
    }
    const std::int64_t time = (fields[0] * 60 + fields[1]) * 1000 + fields[2];
    out = static_cast<std::int32_t>(time > kMaxMs ? kMaxMs : time);
    return true;
}

// Opens the text to read, refusing one larger than a lyric file may be before reading it: an
// archive member is measured in the archive's directory, before any of it is extracted (the
// stream would hold the whole member in memory). Refusals are logged; a missing member is not.
bool OpenLyricText(LocalStream& stream, std::u16string_view path, std::u16string_view archive) {
    const auto refuse = [&](std::int64_t size) {
        LogLine("the lyric file %s is refused: %lld bytes, more than a lyric file holds (%lld at most)",
                WideToUtf8(path).c_str(), static_cast<long long>(size),
                static_cast<long long>(LyricDocument::kMaxFileBytes));
        return false;
    };
    if (!archive.empty() && !IsMemoryFile(path)) {
        const std::unique_ptr<ArchiveMemberReader> member = MakeArchiveMemberReader(archive);
        std::string why;
        if (!member || !member->Open(archive, path, why)) {
            if (member && !member->MemberMissing()) {
                LogLine("cannot open %s in %s: %s", WideToUtf8(path).c_str(), WideToUtf8(archive).c_str(),
                        why.c_str());
            }
            return false;
        }
        if (member->Size() > LyricDocument::kMaxFileBytes) return refuse(member->Size());
    }
    if (!stream.Open(path, archive)) return false;
    if (stream.GetSize() > LyricDocument::kMaxFileBytes) return refuse(stream.GetSize());
    return true;
}

}  // namespace

void LyricDocument::Clear() {
    ByteLockGuard guard(lock);
    lrcOffset = 0;
    lines.clear();
    texts.clear();
}

bool LyricDocument::LoadFile(std::u16string_view path, const std::u16string* packageIn) {
    Clear();
    {
        ByteLockGuard guard(lock);
        package.clear();
        sourcePath.clear();
    }
    if (!HasExtension(path, u"lrc")) return false;
    const std::u16string_view archive = packageIn ? std::u16string_view(*packageIn) : std::u16string_view();
    LyricDocument parsed;
    if (!parsed.ParseLrc(path, archive)) return false;
    TakeText(parsed);
    return true;
}

bool LyricDocument::ParseLrc(std::u16string_view path, std::u16string_view archive) {
    LocalStream stream;
    if (!OpenLyricText(stream, path, archive)) return false;
    if (!ParseLrcStream(stream)) return false;
    package = archive;
    sourcePath = path;
    return true;
}

bool LyricDocument::ParseLrcStream(InputStream& stream) {
    std::u16string line;
    while (stream.ReadTextLine(line)) {
        // A stop does not wait for the rest of a text on a slow disk.
        if (AreMediaReadsAborted()) return false;
        ParseLine(line);
    }
    SortLines();
    // The widths stay -1: fonts belong to the UI thread, and the display measures what is missing.
    return true;
}

void LyricDocument::TakeText(LyricDocument& parsed) {
    {
        ByteLockGuard guard(lock);
        lrcOffset = parsed.lrcOffset;
        lines.swap(parsed.lines);
        texts.swap(parsed.texts);
        package.swap(parsed.package);
        sourcePath.swap(parsed.sourcePath);
        std::u16string* const tags[] = {&ar, &ti, &al, &by};
        std::u16string* const found[] = {&parsed.ar, &parsed.ti, &parsed.al, &parsed.by};
        for (int i = 0; i < 4; ++i) {
            if (parsed.tagsFound_ & (1u << i)) tags[i]->swap(*found[i]);
        }
    }
    // The table this document held is freed outside the lock.
    parsed.lrcOffset = 0;
    parsed.lines.clear();
    parsed.texts.clear();
    parsed.package.clear();
    parsed.sourcePath.clear();
    parsed.ar.clear();
    parsed.ti.clear();
    parsed.al.clear();
    parsed.by.clear();
    parsed.tagsFound_ = 0;
}

void LyricDocument::ParseLine(std::u16string_view line) {
    constexpr std::size_t kNone = std::u16string_view::npos;
    std::size_t open = kNone;
    std::size_t lastClose = kNone;
    std::size_t textStart = 0;  // after the last "]" handled
    bool timed = false;
    bool anyKept = false;
    // Where each blanked "[" sits: the text of a timed line ends at the first one after the
    // last "]".
    std::vector<std::size_t> blanked;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'[') {
            blanked.push_back(i);
            open = i + 1;
            continue;
        }
        if (c != u']' || open == kNone) continue;
        // A "]" already blanked after `open` (an ignored tag that kept it) still ends the tag.
        const std::size_t tagEnd = lastClose != kNone && lastClose >= open ? lastClose : i;
        lastClose = i;
        textStart = i + 1;
        const std::u16string_view tag = line.substr(open, tagEnd - open);
        if (tag == u":") break;
        if (StartsWithNoCase(tag, u"ar:") || StartsWithNoCase(tag, u"ti:") || StartsWithNoCase(tag, u"al:") ||
            StartsWithNoCase(tag, u"by:")) {
            std::u16string value = std::u16string(TrimBlanks(tag.substr(3)));
            switch (LowerAscii(tag[0])) {
                case u'a':
                    if (LowerAscii(tag[1]) == u'r') {
                        ar = std::move(value);
                        tagsFound_ |= 1u;
                    } else {
                        al = std::move(value);
                        tagsFound_ |= 4u;
                    }
                    break;
                case u't':
                    ti = std::move(value);
                    tagsFound_ |= 2u;
                    break;
                default:
                    by = std::move(value);
                    tagsFound_ |= 8u;
                    break;
            }
            open = kNone;
        } else if (StartsWithNoCase(tag, u"offset:")) {
            lrcOffset = ParseOffset(tag.substr(7));
            open = kNone;
        } else if (!tag.empty() && IsDigit(tag[0])) {
            std::int32_t time = 0;
            if (ParseTimeStamp(tag, time)) {
                timed = true;
                if (lines.size() < kMaxLines) {
                    lines.push_back({time, static_cast<std::int32_t>(texts.size()), -1});
                    anyKept = true;
                }
            }
            open = kNone;
        }
    }
    // A line whose stamps were all over the cap keeps no text: nothing would point at it.
    if (!timed || !anyKept) return;
    std::size_t textEnd = line.size();
    for (std::size_t at : blanked) {
        if (at >= textStart) {
            textEnd = at;
            break;
        }
    }
    texts.emplace_back(line.substr(textStart, textEnd - textStart));
}

void LyricDocument::SortLines() {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j].time < lines[i].time) std::swap(lines[i], lines[j]);
        }
    }
}

int LyricDocument::LineAt(std::int32_t ms) const {
    int found = -1;
    for (std::size_t i = 0; i < lines.size() && lines[i].time <= ms; ++i) found = static_cast<int>(i);
    return found;
}

std::int32_t LyricDocument::LineEnd(std::size_t index) const {
    if (index + 1 < lines.size()) return lines[index + 1].time;
    const std::int32_t start = lines[index].time;
    if (trackDuration > start) return trackDuration;
    return start > kMaxMs - kUnknownLastLineMs ? static_cast<std::int32_t>(kMaxMs)
                                               : start + kUnknownLastLineMs;
}
