#include "library/tags/MpegTags.h"

#include <mpg123.h>
#include <sys/types.h>

#include <cstdio>
#include <memory>

#include "core/io/InputStream.h"
#include "library/tags/Id3v2Apply.h"
#include "library/tags/Id3v2Data.h"
#include "library/tags/Mp3TagParser.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

// The library's read and seek operations on an InputStream.
mpg123_ssize_t ReadCallback(void* handle, void* buffer, size_t count) {
    auto* stream = static_cast<InputStream*>(handle);
    return static_cast<mpg123_ssize_t>(stream->Read(buffer, static_cast<std::int64_t>(count)));
}

off_t SeekCallback(void* handle, off_t offset, int whence) {
    auto* stream = static_cast<InputStream*>(handle);
    int origin = InputStream::kSeekFromStart;
    if (whence == SEEK_CUR) origin = InputStream::kSeekFromPosition;
    if (whence == SEEK_END) origin = InputStream::kSeekFromEnd;
    if (!stream->Seek(offset, origin)) return -1;
    return static_cast<off_t>(stream->GetPosition());
}

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

}  // namespace

long long ReadMpegDurationMs(InputStream& stream) {
    if (!stream.Seek(0, InputStream::kSeekFromStart)) return -1;
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
    if (!handle) return -1;
    // The tags were read already; the library only skips them. Its messages stay quiet.
    mpg123_param(handle.get(), MPG123_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);
    if (mpg123_replace_reader_handle(handle.get(), ReadCallback, SeekCallback, nullptr) != MPG123_OK) {
        return -1;
    }
    if (mpg123_open_handle(handle.get(), &stream) != MPG123_OK) return -1;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) return -1;
    const off_t samples = mpg123_length(handle.get());
    if (samples <= 0 || rate <= 0) return -1;
    return static_cast<long long>(samples) * 1000 / rate;
}

void ReadMpegTags(InputStream& stream, bool withDuration, TrackInfo& id3v2, TagExtrasSink* sink) {
    Id3v2Data data;
    if (stream.Seek(0, InputStream::kSeekFromStart) && Mp3TagParser::ParseTags(stream, data)) {
        Mp3TagParser::LinkFields(data);
        ApplyId3v2Data(data, id3v2, sink);
    }
    if (withDuration) FillDuration(id3v2.durationMs, ReadMpegDurationMs(stream));
}
