/*
 * Turns the user comments and the length of an Ogg Vorbis stream into fields of a track record.
 * ReadVorbisComments opens the stream through a window, passes each comment to ApplyVorbisComment,
 * then works out the duration. Fields are filled only while empty, so the first usable comment of
 * a repeated name wins.
 */
#include "library/tags/VorbisComments.h"

#include <string>

#include "core/io/InputStream.h"
#include "core/text/TextConvert.h"
#include "library/tags/FieldName.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"
#include "library/tags/VorbisFileReads.h"

namespace {

// A value this long (in UTF-16 units) or longer counts as empty.
constexpr std::size_t kMaxValueUnits = 32768;

}  // namespace

void ApplyVorbisComment(std::string_view comment, TrackInfo& vorbis) {
    const std::size_t equals = comment.substr(0, 256).find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view name = comment.substr(0, equals);
    const std::string_view value = comment.substr(equals + 1);
    if (SameFieldName(name, "DATE")) {
        FillNumber(vorbis.year, value);
    } else if (SameFieldName(name, "TRACKNUMBER")) {
        FillNumber(vorbis.trackNumber, value);
    } else if (SameFieldName(name, "TOTALTRACKS")) {
        FillNumber(vorbis.trackTotal, value);
    } else {
        std::u16string* field = nullptr;
        if (SameFieldName(name, "TITLE")) field = &vorbis.title;
        else if (SameFieldName(name, "ARTIST")) field = &vorbis.artist;
        else if (SameFieldName(name, "ALBUM")) field = &vorbis.album;
        else if (SameFieldName(name, "GENRE")) field = &vorbis.genre;
        // Checked before the conversion, so an unknown name or a field already filled costs no
        // decoding.
        if (!field || !field->empty()) return;
        std::u16string text = Utf8ToWide(value);
        // A value of 32768 units is skipped and the field stays empty, so a later comment of the
        // same name can still fill it.
        if (text.size() < kMaxValueUnits) FillWideText(*field, text);
    }
}

void ReadVorbisComments(InputStream& stream, TrackInfo& vorbis) {
    OggWindow window;
    OggVorbis_File file;
    if (OpenVorbisFile(stream, window, file) != 0) return;
    if (const vorbis_comment* comments = ov_comment(&file, -1)) {
        for (int i = 0; i < comments->comments; ++i) {
            // The stored length bounds the text, not a terminating zero.
            if (!comments->user_comments[i] || comments->comment_lengths[i] < 0) continue;
            ApplyVorbisComment(std::string_view(comments->user_comments[i],
                                                static_cast<std::size_t>(comments->comment_lengths[i])),
                               vorbis);
        }
    }
    // The length in samples comes from the last page, which vorbisfile looks up when it opens a
    // seekable stream: the last of the stream's own pages, whatever follows them.
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    // 441000 samples at 44100 Hz give 10000 ms; an error code from ov_pcm_total is negative and
    // fails the test.
    if (info && info->rate > 0 && samples > 0) FillDuration(vorbis.durationMs, samples * 1000 / info->rate);
    // Comes last because the comments and info read above belong to the file record.
    ov_clear(&file);
}
