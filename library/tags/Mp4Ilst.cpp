#include "library/tags/Mp4Ilst.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/io/InputStream.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

// Boxes (and passed-over words) looked at before the walk gives up: real files have a few dozen
// on the levels that are walked.
constexpr int kMaxSteps = 4096;
constexpr std::size_t kMaxTextBytes = 255;

bool IsType(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Cuts a UTF-8 text cut short so that it does not end inside a character.
std::string_view WholeCharacters(std::string_view text) {
    std::size_t end = text.size();
    std::size_t back = 0;
    while (back < 4 && back < end && (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) ++back;
    if (back < end) {
        const unsigned char lead = static_cast<unsigned char>(text[end - 1 - back]);
        const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (need > back + 1) end -= back + 1;
    }
    return text.substr(0, end);
}

class Mp4Walker {
public:
    Mp4Walker(InputStream& stream, TrackInfo& result, TagExtrasSink* sink)
        : stream_(stream), result_(result), sink_(sink), size_(stream.GetSize()) {}

    void Run() {
        std::int64_t pos = 0;
        for (int step = 0; step < kMaxSteps; ++step) {
            std::uint8_t header[8];
            if (!ReadAt(pos, header, 8)) return;
            std::uint64_t boxSize = ReadBE32(header);
            std::int64_t headerSize = 8;
            if (boxSize == 1) {
                std::uint8_t large[8];
                if (!ReadAt(pos + 8, large, 8)) return;
                boxSize = 0;
                for (std::uint8_t b : large) boxSize = boxSize << 8 | b;
                headerSize = 16;
                if (boxSize < 16) return;
            } else if (boxSize < 8) {
                // Not a box (the version and flags of a "meta" box, for one): read on behind it.
                if (step == 0) return;
                pos += 4;
                continue;
            }
            const std::uint8_t* type = header + 4;
            if (step == 0 && !IsType(type, "ftyp")) return;
            if (IsType(type, "moov") || IsType(type, "udta") || IsType(type, "meta") || IsType(type, "ilst") ||
                IsType(type, "trak") || IsType(type, "mdia")) {
                pos += headerSize;
                continue;
            }
            LookAt(type, pos, boxSize);
            if (boxSize > static_cast<std::uint64_t>(size_ - pos)) return;  // runs past the end
            pos += static_cast<std::int64_t>(boxSize);
        }
    }

private:
    static std::uint32_t ReadBE32(const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    }

    bool ReadAt(std::int64_t pos, void* buffer, std::int64_t count) {
        if (pos < 0 || pos > size_ - count) return false;
        return stream_.Seek(pos, InputStream::kSeekFromStart) && stream_.ReadFully(buffer, count) == count;
    }

    void LookAt(const std::uint8_t* type, std::int64_t pos, std::uint64_t boxSize) {
        std::u16string* field = nullptr;
        if (IsType(type, "\xA9nam")) field = &result_.title;
        else if (IsType(type, "\xA9" "ART")) field = &result_.artist;
        else if (IsType(type, "\xA9" "alb")) field = &result_.album;
        if (field) {
            ReadText(*field, pos, boxSize);
        } else if (IsType(type, "mvhd") || IsType(type, "mdhd")) {
            // The movie's length first (it comes before the tracks); a track's media length when
            // the movie gives none.
            ReadDuration(pos, boxSize);
        } else if (IsType(type, "trkn")) {
            ReadTrackNumber(pos, boxSize);
        } else if (IsType(type, "covr")) {
            result_.SetFlag(TRACK_INFO_HAS_PICTURE);
            if (sink_) ReadCover(pos, boxSize);
        }
    }

    // A text item holds exactly one "data" child: its size, type, flags and locale, then the value.
    void ReadText(std::u16string& field, std::int64_t pos, std::uint64_t boxSize) {
        std::uint8_t child[4];
        if (!field.empty() || !ReadAt(pos + 8, child, 4)) return;
        const std::uint64_t childSize = ReadBE32(child);
        if (boxSize != childSize + 8 || childSize <= 16) return;
        std::size_t length = static_cast<std::size_t>(childSize - 16);
        if (length > kMaxTextBytes) length = kMaxTextBytes;
        char text[kMaxTextBytes];
        if (!ReadAt(pos + 24, text, static_cast<std::int64_t>(length))) return;
        std::string_view value(text, length);
        if (childSize - 16 > kMaxTextBytes) value = WholeCharacters(value);
        FillText(field, value);
    }

    // "mvhd" and "mdhd" share their start: version and flags, then (version 1) two 64-bit times, a
    // 32-bit time scale and a 64-bit duration, or (version 0) all of them 32 bits. A duration of
    // all ones is unknown.
    void ReadDuration(std::int64_t pos, std::uint64_t boxSize) {
        if (result_.durationMs >= 0) return;
        std::uint8_t box[32];
        if (boxSize < 8 + 4 || !ReadAt(pos + 8, box, 4)) return;
        const bool wide = box[0] == 1;
        const std::int64_t need = wide ? 4 + 16 + 4 + 8 : 4 + 8 + 4 + 4;
        if (boxSize < static_cast<std::uint64_t>(8 + need) || !ReadAt(pos + 8, box, need)) return;
        std::uint64_t scale = 0, duration = 0;
        if (wide) {
            scale = ReadBE32(box + 20);
            duration = static_cast<std::uint64_t>(ReadBE32(box + 24)) << 32 | ReadBE32(box + 28);
            if (duration == ~0ull) return;
        } else {
            scale = ReadBE32(box + 12);
            duration = ReadBE32(box + 16);
            if (duration == 0xFFFFFFFFu) return;
        }
        if (scale == 0 || duration == 0 || duration > (~0ull >> 1) / 1000) return;
        FillDuration(result_.durationMs, static_cast<std::int64_t>(duration * 1000 / scale));
    }

    // "trkn" holds one "data" child whose value is two reserved bytes, the track number and the
    // track total (16 bits each).
    void ReadTrackNumber(std::int64_t pos, std::uint64_t boxSize) {
        std::uint8_t child[8 + 8 + 6];
        if (boxSize < 8 + sizeof child || !ReadAt(pos + 8, child, sizeof child)) return;
        if (ReadBE32(child) < sizeof child || std::memcmp(child + 4, "data", 4) != 0) return;
        FillNumberValue(result_.trackNumber, static_cast<std::uint64_t>(child[18] << 8 | child[19]));
        FillNumberValue(result_.trackTotal, static_cast<std::uint64_t>(child[20] << 8 | child[21]));
    }

    void ReadCover(std::int64_t pos, std::uint64_t boxSize) {
        if (boxSize < 25 || boxSize >= kMaxMp4CoverBoxBytes) return;
        std::uint64_t length = boxSize - 24;
        // Only the first image when the box holds several.
        std::uint8_t child[4];
        if (ReadAt(pos + 8, child, 4)) {
            const std::uint64_t childSize = ReadBE32(child);
            if (childSize > 16 && childSize - 16 < length) length = childSize - 16;
        }
        std::vector<std::uint8_t> image(static_cast<std::size_t>(length));
        if (!ReadAt(pos + 24, image.data(), static_cast<std::int64_t>(length))) return;
        sink_->OnPicture(image.data(), static_cast<int>(image.size()));
    }

    InputStream& stream_;
    TrackInfo& result_;
    TagExtrasSink* sink_;
    std::int64_t size_;
};

}  // namespace

void ReadMp4Tags(InputStream& stream, TrackInfo& result, TagExtrasSink* sink) {
    Mp4Walker(stream, result, sink).Run();
}
