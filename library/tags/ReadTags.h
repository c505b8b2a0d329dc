#pragma once

#include <functional>
#include <memory>
#include <string_view>

struct TrackInfo;
class InputStream;
class TagExtrasSink;

// Opens the stream of a (path, package) pair for ReadTags: the package is the archive that holds
// the member named by the path, empty for a plain file. Null when it cannot be opened. The
// callers that read archive members or remote files pass one over the engine's media input.
using TagStreamOpener =
    std::function<std::unique_ptr<InputStream>(std::u16string_view path, std::u16string_view package)>;

// Reads the tags of one audio file into `result` and hands embedded cue sheets, pictures and
// lyrics to `sink`. Every reader that fits the file runs into a record of its own; the records
// are merged into the result in the order ASF, Vorbis comment, FLAC, APE, ID3v2, ID3v1, filling
// only the fields the result does not hold yet. An MP4 file's title, artist, album, track number
// and duration go to the result before that merge. Nothing happens for an empty path, or when both result and sink are
// null. Without `open` only a plain file (empty package) is read, through a FileSource. A file
// that cannot be opened leaves the result as it was (its strings trimmed). Keeps no state: any
// worker thread, several at once.
void ReadTags(std::u16string_view path, std::u16string_view package, TrackInfo* result,
              TagExtrasSink* sink, const TagStreamOpener& open = {});

// The same on a stream the caller opened; `path` gives the extension that chooses the readers.
void ReadTagsFromStream(InputStream& stream, std::u16string_view path, TrackInfo* result,
                        TagExtrasSink* sink);
