#include "library/tags/MpegTags.h"

#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/io/InputStream.h"
#include "core/services/ServiceState.h"
#include "library/tags/ApeTag.h"
#include "library/tags/Id3v2Apply.h"
#include "library/tags/Id3v2Data.h"
#include "library/tags/Mp3TagParser.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

// The library looks for the first frame as far as the stream goes (behind a RIFF header it walks
// the chunks to the data), so a large file that holds no MPEG audio would be read whole: the
// length needs no more than the first frame, and the search for it reads at most this much.
constexpr std::int64_t kFirstFrameSearchBytes = 2 << 20;

// The library reads the audio alone: the window between the tags at the start and those at the
// end, so that its length estimate does not count tag bytes as frames.
struct AudioWindow {
    InputStream* stream;
    std::int64_t start;
    std::int64_t end;
    std::int64_t searchLeft = kFirstFrameSearchBytes;
};

mpg123_ssize_t ReadCallback(void* handle, void* buffer, size_t count) {
    auto* window = static_cast<AudioWindow*>(handle);
    // The list's stop and the program's stop end a read at once.
    if (window->stream->IsAborted() || AreMediaReadsAborted()) return 0;
    const std::int64_t left = std::min(window->end - window->stream->GetPosition(), window->searchLeft);
    if (left <= 0) return 0;
    const std::int64_t wanted = static_cast<std::int64_t>(count) < left ? static_cast<std::int64_t>(count) : left;
    const std::int64_t got = window->stream->Read(buffer, wanted);
    if (got > 0) window->searchLeft -= got;
    return static_cast<mpg123_ssize_t>(got > 0 ? got : 0);
}

off_t SeekCallback(void* handle, off_t offset, int whence) {
    auto* window = static_cast<AudioWindow*>(handle);
    const std::int64_t position = window->stream->GetPosition();
    std::int64_t target = window->start + offset;
    if (whence == SEEK_CUR) target = position + offset;
    if (whence == SEEK_END) target = window->end + offset;
    if (target < window->start || target > window->end) return -1;
    if (!window->stream->Seek(target, InputStream::kSeekFromStart)) return -1;
    return static_cast<off_t>(target - window->start);
}

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

}  // namespace

long long ReadMpegDurationMs(InputStream& stream, std::int64_t audioStart) {
    AudioWindow window{&stream, audioStart, FindTrailingTagsStart(stream)};
    if (window.end <= window.start || !stream.Seek(audioStart, InputStream::kSeekFromStart)) return -1;
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
    if (!handle) return -1;
    // Its messages stay quiet. It looks at the end of the window for the length (the tags there
    // are outside it).
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_replace_reader_handle(handle.get(), ReadCallback, SeekCallback, nullptr) != MPG123_OK) {
        return -1;
    }
    if (mpg123_open_handle(handle.get(), &window) != MPG123_OK) return -1;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) return -1;
    const off_t samples = mpg123_length(handle.get());
    if (samples <= 0 || rate <= 0) return -1;
    return static_cast<long long>(samples) * 1000 / rate;
}

void ReadMpegTags(InputStream& stream, bool withDuration, TrackInfo& id3v2, TagExtrasSink* sink) {
    Id3v2Data data;
    std::int64_t audioStart = 0;
    if (stream.Seek(0, InputStream::kSeekFromStart) && Mp3TagParser::ParseTags(stream, data)) {
        audioStart = stream.GetPosition();
        Mp3TagParser::LinkFields(data);
        ApplyId3v2Data(data, id3v2, sink);
    }
    if (withDuration) FillDuration(id3v2.durationMs, ReadMpegDurationMs(stream, audioStart));
}
