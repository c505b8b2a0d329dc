#include "library/tags/Mp4Ilst.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/io/InputStream.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tags/TagFill.h"
#include "library/tags/TrackInfo.h"

namespace {

// Boxes (and passed-over words) looked at before the walk gives up: real files have a few dozen
// on the levels that are walked, besides their movie fragments, which have a budget of their own
// (a few boxes each: an hour in one-second fragments takes about 20,000).
constexpr int kMaxSteps = 4096;
constexpr int kMaxFragmentSteps = 1 << 18;
constexpr std::size_t kMaxTracks = 64;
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
        Walk();
        FinishFragments();
    }

private:
    // What the walk learns of a track, so that a fragmented file's length can be added up.
    struct Track {
        std::uint32_t id = 0;                // tkhd
        std::uint32_t scale = 0;             // mdhd
        bool sound = false;                  // hdlr "soun"
        bool aac = false;                    // the first sample entry is "mp4a"
        bool edit = false;                   // an edit list with entries
        std::uint64_t duration = 0;          // mdhd: the samples of the moov
        std::int64_t firstDuration = -1;     // the first sample's (stts, else the first trun)
        std::uint32_t fragmentDuration = 0;  // trex
    };

    void Walk() {
        std::int64_t pos = 0;
        int steps = 0, fragmentSteps = 0;
        for (int step = 0; steps < kMaxSteps; ++step) {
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
                ++steps;
                pos += 4;
                continue;
            }
            const std::uint8_t* type = header + 4;
            if (step == 0 && !IsType(type, "ftyp")) return;
            // Movie fragments, the boxes in them and the media data behind them have their own budget.
            const bool fragment =
                IsType(type, "moof") || pos < moofEnd_ || (moofEnd_ > 0 && IsType(type, "mdat"));
            if (fragment ? ++fragmentSteps > kMaxFragmentSteps : ++steps > kMaxSteps) return;
            if (IsType(type, "moof"))
                moofEnd_ = pos + static_cast<std::int64_t>(std::min<std::uint64_t>(boxSize, size_ - pos));
            if (IsType(type, "trak") && tracks_.size() < kMaxTracks) tracks_.emplace_back();
            if (IsType(type, "traf")) trafTrack_ = -1;
            if (IsType(type, "moov") || IsType(type, "udta") || IsType(type, "meta") ||
                IsType(type, "ilst") || IsType(type, "trak") || IsType(type, "mdia") ||
                IsType(type, "minf") || IsType(type, "stbl") || IsType(type, "edts") ||
                IsType(type, "mvex") || IsType(type, "moof") || IsType(type, "traf")) {
                pos += headerSize;
                continue;
            }
            LookAt(type, pos, boxSize);
            if (boxSize > static_cast<std::uint64_t>(size_ - pos)) return;  // runs past the end
            pos += static_cast<std::int64_t>(boxSize);
        }
    }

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
            if (IsType(type, "mdhd")) ReadTimeScale(pos, boxSize);
        } else if (IsType(type, "tkhd") || IsType(type, "hdlr") || IsType(type, "stsd") ||
                   IsType(type, "elst")) {
            ReadTrackFact(type, pos, boxSize);
        } else if (IsType(type, "trex")) {
            ReadTrex(pos, boxSize);
        } else if (IsType(type, "tfhd")) {
            ReadTfhd(pos, boxSize);
        } else if (IsType(type, "trun")) {
            ReadTrun(pos, boxSize);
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
        if (headerMs_ >= 0) return;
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
        FillDuration(headerMs_, static_cast<std::int64_t>(duration * 1000 / scale));
    }

    Track* CurrentTrack() { return tracks_.empty() ? nullptr : &tracks_.back(); }

    Track* TrackById(std::uint32_t id) {
        for (Track& t : tracks_) {
            if (t.id == id) return &t;
        }
        return nullptr;
    }

    // The first sound track: the one whose fragments are added up.
    Track* SoundTrack() {
        for (Track& t : tracks_) {
            if (t.sound) return &t;
        }
        return nullptr;
    }

    // mdhd's time scale and duration (see ReadDuration for its layout).
    void ReadTimeScale(std::int64_t pos, std::uint64_t boxSize) {
        std::uint8_t box[32];
        Track* t = CurrentTrack();
        if (!t || boxSize < 8 + 20 || !ReadAt(pos + 8, box, 20)) return;
        if (box[0] != 1) {
            t->scale = ReadBE32(box + 12);
            t->duration = ReadBE32(box + 16) == 0xFFFFFFFFu ? 0 : ReadBE32(box + 16);
        } else if (boxSize >= 8 + sizeof box && ReadAt(pos + 8, box, sizeof box)) {
            t->scale = ReadBE32(box + 20);
            t->duration = static_cast<std::uint64_t>(ReadBE32(box + 24)) << 32 | ReadBE32(box + 28);
            if (t->duration == ~0ull) t->duration = 0;
        }
    }

    // tkhd: the track's id behind its two times (32 or 64 bits, as its version says); hdlr: the
    // handler type behind a word (a meta box's handler, walked as part of the last track, never
    // unmakes a sound track); stsd: the first sample entry's type behind the entry count and the
    // entry's size; elst: the entry count; stts: the first sample's duration behind the count
    // and the first entry's.
    void ReadTrackFact(const std::uint8_t* type, std::int64_t pos, std::uint64_t boxSize) {
        Track* t = CurrentTrack();
        std::uint8_t box[24];
        const std::int64_t n = static_cast<std::int64_t>(std::min<std::uint64_t>(sizeof box, boxSize - 8));
        if (!t || !ReadAt(pos + 8, box, n)) return;
        const auto word = [&](std::int64_t at, std::uint32_t& v) {
            if (at + 4 > n) return false;
            v = ReadBE32(box + at);
            return true;
        };
        std::uint32_t v = 0;
        if (IsType(type, "tkhd")) {
            if (n > 0 && word(box[0] == 1 ? 20 : 12, v)) t->id = v;
        } else if (IsType(type, "hdlr")) {
            t->sound = t->sound || (n >= 12 && IsType(box + 8, "soun"));
        } else if (IsType(type, "stsd")) {
            t->aac = word(4, v) && v > 0 && n >= 16 && IsType(box + 12, "mp4a");
        } else if (IsType(type, "stts")) {
            if (word(4, v) && v > 0 && word(12, v)) t->firstDuration = v;
        } else {
            t->edit = word(4, v) && v > 0;
        }
    }

    // trex: the defaults of a track's fragments (track id, sample description, duration).
    void ReadTrex(std::int64_t pos, std::uint64_t boxSize) {
        std::uint8_t box[16];
        if (boxSize < 8 + sizeof box || !ReadAt(pos + 8, box, sizeof box)) return;
        if (Track* t = TrackById(ReadBE32(box + 4))) t->fragmentDuration = ReadBE32(box + 12);
    }

    // tfhd: the track fragment's track, and its default sample duration behind the fields its
    // flags give (a 64-bit base offset, a sample description). A fragment that only says how
    // long nothing lasts adds nothing.
    void ReadTfhd(std::int64_t pos, std::uint64_t boxSize) {
        std::uint8_t box[24];
        trafTrack_ = -1;
        if (boxSize < 8 + 8 || !ReadAt(pos + 8, box, 8)) return;
        const std::uint32_t flags = ReadBE32(box) & 0xFFFFFF;
        Track* t = TrackById(ReadBE32(box + 4));
        if (!t || t != SoundTrack() || (flags & 0x010000)) return;
        trafDuration_ = t->fragmentDuration;
        if (flags & 0x08) {
            const std::int64_t at = 8 + ((flags & 0x01) ? 8 : 0) + ((flags & 0x02) ? 4 : 0);
            if (boxSize < static_cast<std::uint64_t>(8 + at + 4) || !ReadAt(pos + 8 + at, box, 4)) return;
            trafDuration_ = ReadBE32(box);
        }
        trafTrack_ = static_cast<int>(t - tracks_.data());
    }

    // trun: a run of samples, their durations the traf's default or each entry's first field.
    // Entries of duration, size, flags and composition offset, as the flags say: no more of them
    // than the box holds, read a block at a time.
    void ReadTrun(std::int64_t pos, std::uint64_t boxSize) {
        std::uint8_t box[8];
        if (trafTrack_ < 0 || boxSize < 8 + 8 || !ReadAt(pos + 8, box, 8)) return;
        Track& t = tracks_[static_cast<std::size_t>(trafTrack_)];
        const std::uint32_t flags = ReadBE32(box) & 0xFFFFFF;
        std::uint64_t count = ReadBE32(box + 4);
        std::int64_t at = pos + 16 + ((flags & 0x01) ? 4 : 0) + ((flags & 0x04) ? 4 : 0);
        const std::int64_t end =
            pos + static_cast<std::int64_t>(std::min<std::uint64_t>(boxSize, size_ - pos));
        std::int64_t entry = 0;
        for (const std::uint32_t field : {0x100u, 0x200u, 0x400u, 0x800u}) entry += (flags & field) ? 4 : 0;
        if (entry > 0)
            count =
                std::min<std::uint64_t>(count, end > at ? static_cast<std::uint64_t>((end - at) / entry) : 0);
        if (count == 0) return;
        if (!(flags & 0x100)) {
            if (t.firstDuration < 0) t.firstDuration = trafDuration_;
            AddTime(count * trafDuration_);
            return;
        }
        std::uint8_t block[4096];
        const std::uint64_t perBlock = sizeof block / static_cast<std::uint64_t>(entry);
        while (count > 0) {
            const std::uint64_t n = std::min(count, perBlock);
            if (!ReadAt(at, block, static_cast<std::int64_t>(n) * entry)) return;
            for (std::uint64_t i = 0; i < n; ++i) {
                const std::uint32_t duration = ReadBE32(block + i * static_cast<std::uint64_t>(entry));
                if (t.firstDuration < 0) t.firstDuration = duration;
                AddTime(duration);
            }
            at += static_cast<std::int64_t>(n) * entry;
            count -= n;
        }
    }

    // Adds to the fragments' time; sums that a damaged file would make overflow stop at a time
    // no file lasts.
    void AddTime(std::uint64_t time) {
        constexpr std::uint64_t kMaxTime = ~0ull >> 2;
        time = std::min(time, kMaxTime);
        fragmentTime_ = std::min(fragmentTime_, kMaxTime - time) + time;
    }

    // The length the headers give, or a fragmented file's: its headers count only the samples of
    // the moov, and its sound track lasts as long as those and its fragments' together. An AAC
    // track without an edit starts with a sample of the encoder's priming, which playback leaves
    // out.
    void FinishFragments() {
        const Track* t = SoundTrack();
        if (!t || t->scale == 0 || fragmentTime_ == 0) {
            if (headerMs_ >= 0) FillDuration(result_.durationMs, headerMs_);
            return;
        }
        std::uint64_t time =
            fragmentTime_ + std::min<std::uint64_t>(t->duration, ~0ull >> 2);  // both below 2^62
        if (t->aac && !t->edit && t->firstDuration > 0) {
            time -= std::min(time, static_cast<std::uint64_t>(t->firstDuration));
        }
        if (time == 0 || time > (~0ull >> 1) / 1000) return;
        FillDuration(result_.durationMs, static_cast<std::int64_t>(time * 1000 / t->scale));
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
    std::vector<Track> tracks_;
    std::int64_t moofEnd_ = 0;        // behind the last movie fragment box met
    int trafTrack_ = -1;              // the sound track's index, in one of its track fragments
    std::uint32_t trafDuration_ = 0;  // that fragment's default sample duration
    std::uint64_t fragmentTime_ = 0;  // the sound track's fragments' samples, in its time units
    std::int32_t headerMs_ = -1;      // the movie header's length, else the first media header's
};

}  // namespace

void ReadMp4Tags(InputStream& stream, TrackInfo& result, TagExtrasSink* sink) {
    Mp4Walker(stream, result, sink).Run();
}
