/*
 * Picks the tag readers for a file by its first four bytes and its extension, lets each fill a
 * record of its own, then merges the records into the caller's result and trims its strings. The
 * MP4 and Lyrics3 readers skip the records and write straight to the result, before any merge.
 * Pictures and other extras go to the sink while the readers run, so a call with a sink and no
 * result still does useful work. An exception ends the reading but not the merge.
 */
#include "library/tags/ReadTags.h"

#include <cstring>
#include <string>

#include "core/io/FileSource.h"
#include "core/util/PathParts.h"
#include "library/tags/ApeFileInfo.h"
#include "library/tags/ApeTag.h"
#include "library/tags/AsfTags.h"
#include "library/tags/FlacTags.h"
#include "library/tags/Lyrics3.h"
#include "library/tags/Mp4Ilst.h"
#include "library/tags/MpegTags.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TagFill.h"
#include "library/tags/TagMerge.h"
#include "library/tags/TrackInfo.h"
#include "library/tags/VorbisComments.h"
#include "library/tags/WavPackInfo.h"

namespace {

// One record per reader, merged in this order of trust.
struct TagRecords {
    TrackInfo asf, vorbis, flac, ape, id3v2, id3v1;
};

// Folds only A to Z of the extension, so the names must be given in lower case and without a dot.
// Lengths are compared first: "MP3" matches "mp3", while "mp3pro" does not and needs its own
// entry.
bool IsExtension(const std::u16string& extension, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::size_t n = std::strlen(name);
        if (extension.size() != n) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) {
            char16_t c = extension[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            same = c == static_cast<char16_t>(name[i]);
        }
        if (same) return true;
    }
    return false;
}

// The APE tag reader of every file but Monkey's Audio: an APEv1 tag's values (and a missing
// tag's) are dropped again; the ID3v1 record keeps what its tag gave.
void ReadApeTagOnly(InputStream& stream, TagRecords& records, TagExtrasSink* sink) {
    if (ReadApeTag(stream, records.ape, records.id3v1, sink) < kApeTagVersion2) records.ape.Clear();
}

void RunReaders(InputStream& stream, std::u16string_view path, TrackInfo& result, TagRecords& records,
                TagExtrasSink* sink) {
    std::uint8_t head[4] = {0, 0, 0, 0};
    // A stream with fewer than four bytes leaves this false, and the choice then rests on the
    // extension alone.
    const bool haveHead = stream.Seek(0, InputStream::kSeekFromStart) && stream.ReadFully(head, 4) == 4;
    const std::u16string extension = GetExtensionPart(path);

    if (haveHead && std::memcmp(head, kAsfSignature, 4) == 0) {
        ReadAsfTags(stream, records.asf, sink);
        ReadApeTagOnly(stream, records, sink);
    } else {
        // Runs for every stream without the ASF signature, whatever its extension, so an MP4 file
        // with a wrong name is still read.
        ReadMp4Tags(stream, result, sink);
        if (IsExtension(extension, {"ape", "mac"})) {
            // Called directly rather than through ReadApeTagOnly, so an APEv1 tag's values are
            // kept here.
            ReadApeTag(stream, records.ape, records.id3v1, sink);
            FillDuration(records.ape.durationMs, ReadApeDurationMs(stream));
        } else if (IsExtension(extension, {"flac"})) {
            ReadFlacTags(stream, records.flac, sink);
        } else if (IsExtension(extension, {"asf", "wma", "wmv"})) {
            ReadAsfTags(stream, records.asf, sink);
            ReadApeTagOnly(stream, records, sink);
        } else if (IsExtension(extension, {"ogg"})) {
            ReadVorbisComments(stream, records.vorbis);
            ReadApeTagOnly(stream, records, sink);
        } else if (IsExtension(extension, {"mp1", "mp2", "mp3", "mpa", "mp3pro"})) {
            ReadMpegTags(stream, true, records.id3v2, sink);
            ReadApeTagOnly(stream, records, sink);
        } else if (IsExtension(extension, {"wv"})) {
            // WavPack keeps its tags in an APEv2 tag and its length in every block header.
            if (haveHead && std::memcmp(head, "ID3", 3) == 0) ReadMpegTags(stream, false, records.id3v2, sink);
            ReadApeTagOnly(stream, records, sink);
            // The length goes into the ape record, which ReadApeTagOnly may clear, so it must be
            // filled after that call.
            FillDuration(records.ape.durationMs, ReadWavPackDurationMs(stream));
        } else if (haveHead && std::memcmp(head, "ID3", 3) == 0) {
            // An ID3v2 tag under an extension not listed above gives its fields but no duration,
            // since nothing shows that MPEG audio follows.
            ReadMpegTags(stream, false, records.id3v2, sink);
            ReadApeTagOnly(stream, records, sink);
        } else {
            ReadApeTagOnly(stream, records, sink);
        }
    }
    if (ReadLyrics3(stream, sink)) result.SetFlag(TRACK_INFO_HAS_LYRICS);
}

}  // namespace

void ReadTagsFromStream(InputStream& stream, std::u16string_view path, TrackInfo* result,
                        TagExtrasSink* sink) {
    if (path.empty() || (!result && !sink)) return;
    TrackInfo scratch;  // takes what the MP4 and Lyrics3 readers write when there is no result
    TrackInfo& target = result ? *result : scratch;
    // Declared outside the try block, so that records filled before an exception survive for the
    // merge.
    TagRecords records;
    try {
        RunReaders(stream, path, target, records, sink);
    } catch (...) {
        // A reader that failed (out of memory, say) ends the reading; what came so far is merged.
    }
    if (!result) return;
    for (const TrackInfo* record : {&records.asf, &records.vorbis, &records.flac, &records.ape,
                                    &records.id3v2, &records.id3v1}) {
        MergeTagRecord(*record, *result);
    }
    TrimTagStrings(*result);
}

void ReadTags(std::u16string_view path, std::u16string_view package, TrackInfo* result,
              TagExtrasSink* sink, const TagStreamOpener& open) {
    if (path.empty() || (!result && !sink)) return;
    std::unique_ptr<InputStream> stream;
    if (open) {
        // An opener takes precedence even when the package is empty; a package without an opener
        // leaves the stream null.
        stream = open(path, package);
    } else if (package.empty()) {
        auto file = std::make_unique<FileSource>();
        if (file->Open(path)) stream = std::move(file);
    }
    if (!stream) {
        // Strings the caller had already put in the result are trimmed even when nothing could be
        // opened.
        if (result) TrimTagStrings(*result);
        return;
    }
    ReadTagsFromStream(*stream, path, result, sink);
}
