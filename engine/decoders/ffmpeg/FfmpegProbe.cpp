/*
 * Offers a growing prefix of the source to FFmpeg's format guesser until a demuxer is accepted,
 * the source ends, or the largest look has been judged.
 */
#include "engine/decoders/ffmpeg/FfmpegProbe.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t kFirstLookBytes = 2048;

}  // namespace

const AVInputFormat* ProbeInputFormat(const ffmpegmodule::ByteSource& source) {
    if (source.seek(source.opaque, 0, 0) != 0) return nullptr;
    std::vector<std::uint8_t> buffer;
    std::int64_t filled = 0;
    bool ended = false;
    const AVInputFormat* format = nullptr;
    for (std::int64_t look = kFirstLookBytes; !format && !ended; look = std::min(look * 2, kMaxProbeBytes)) {
        if (source.interrupted && source.interrupted(source.opaque)) break;
        // Resizing keeps what earlier looks read, so the step from 2048 to 4096 reads only 2048
        // more bytes.
        buffer.resize(static_cast<std::size_t>(look + AVPROBE_PADDING_SIZE));
        while (filled < look) {
            const std::int64_t got = source.read(source.opaque, buffer.data() + filled, look - filled);
            if (got <= 0) {
                ended = true;
                break;
            }
            filled += got;
        }
        if (look >= kMaxProbeBytes) ended = true;
        // A demuxer must be sure of its guess while more bytes could still tell; the last look
        // takes the best guess there is.
        int score = ended ? 0 : AVPROBE_SCORE_RETRY;
        // The padding starts at filled, not at look, because a short source ends before the look
        // does.
        std::memset(buffer.data() + filled, 0, AVPROBE_PADDING_SIZE);
        AVProbeData probe{};
        probe.filename = "";
        probe.buf = buffer.data();
        probe.buf_size = static_cast<int>(filled);
        format = av_probe_input_format2(&probe, 1, &score);
    }
    // An interrupted probe arrives here with a null format, and a source that cannot go back loses
    // even a good guess.
    return source.seek(source.opaque, 0, 0) == 0 ? format : nullptr;
}
