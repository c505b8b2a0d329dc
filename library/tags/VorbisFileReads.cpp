/*
 * Shows vorbisfile a stream that seems to end at window.end. OpenVorbisFile sets that end and
 * hands the window's address to the library, which passes it back to the callbacks on every read,
 * seek and tell.
 */
#include "library/tags/VorbisFileReads.h"

#include <algorithm>
#include <cstdio>

#include "core/io/InputStream.h"
#include "core/io/LibraryRead.h"
#include "library/tags/OggPagesEnd.h"

namespace {

// With 100 bytes left, a request for 8500 is cut to 100; at or behind the end the result is 0,
// which vorbisfile takes as end of file.
size_t ReadCall(void* buffer, size_t size, size_t count, void* user) {
    auto& window = *static_cast<OggWindow*>(user);
    if (size == 0) return 0;
    const std::int64_t left = window.end - window.stream->GetPosition();
    const std::int64_t wanted = std::min(static_cast<std::int64_t>(size * count), left);
    if (wanted <= 0) return 0;
    return static_cast<size_t>(ReadForLibrary(*window.stream, buffer, wanted)) / size;
}

// SEEK_END counts from the window's end; a target exactly there is allowed.
int SeekCall(void* user, ogg_int64_t offset, int whence) {
    auto& window = *static_cast<OggWindow*>(user);
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target += window.stream->GetPosition();
    if (whence == SEEK_END) target += window.end;
    if (target < 0 || target > window.end) return -1;
    return window.stream->Seek(target, InputStream::kSeekFromStart) ? 0 : -1;
}

long TellCall(void* user) { return static_cast<long>(static_cast<OggWindow*>(user)->stream->GetPosition()); }

// The stream is not vorbisfile's to close.
const ov_callbacks kCallbacks = {&ReadCall, &SeekCall, nullptr, &TellCall};

}  // namespace

int OpenVorbisFile(InputStream& stream, OggWindow& window, OggVorbis_File& file) {
    file = OggVorbis_File{};
    window.stream = &stream;
    window.end = oggpages::FindEnd(stream);
    // The library gets no initial bytes, so the stream must stand at its start.
    if (window.end <= 0 || !stream.Seek(0, InputStream::kSeekFromStart)) return OV_ENOTVORBIS;
    const int result = ov_open_callbacks(&window, &file, nullptr, 0, kCallbacks);
    // A failed open leaves nothing to clear but the record itself.
    if (result != 0) file = OggVorbis_File{};
    return result;
}
