/*
 * Walks the box tree of an MP4 stream once and turns the tables it meets into per-track sample
 * maps, from which single samples are then read on demand. Open drives a recursive walk:
 * containers are entered, and known data boxes fill the latest track or, for movie fragments, the
 * track named by id, with fragment_ carrying state from moof to traf to trun. FindSample and
 * LocateSample work on those tables alone, and ReadSample adds the seek and the read. position_
 * mirrors the stream's place, so reading and seeking have to go through Read and Skip.
 */
#include "engine/decoders/mp4/Mp4Reader.h"

#include <algorithm>

namespace {

// Packs four letters big-endian, as a box type is read by U32: "moov" becomes 0x6D6F6F76. It must
// stay constexpr, since its results serve as case labels.
constexpr std::uint32_t Fourcc(const char (&s)[5]) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[3]));
}

// Bounds the recursion of Walk, whose depth the stream's own nesting would otherwise decide.
constexpr int kMaxDepth = 16;  // containers inside containers
constexpr std::uint32_t kMaxConfigBytes = 65536;  // decoder configurations are a few bytes

bool IsContainer(std::uint32_t type) {
    for (const std::uint32_t c :
         {Fourcc("moov"), Fourcc("trak"), Fourcc("edts"), Fourcc("mdia"), Fourcc("minf"), Fourcc("stbl"),
          Fourcc("udta"), Fourcc("ilst"), Fourcc("mvex"), Fourcc("moof"), Fourcc("traf")}) {
        if (type == c) return true;
    }
    return false;
}

// DecoderConfig returns a reference, so it needs an empty vector that outlives the call for a
// track that does not exist.
const std::vector<std::uint8_t> kNoConfig;

}  // namespace

// Succeeds only when the full count arrives. A short read still moves position_ by what was got,
// so that it keeps matching the stream and the next Skip seeks correctly.
bool Mp4Reader::Read(void* buffer, std::uint64_t count) {
    if (count == 0) return true;
    const std::int64_t got = calls_.read(calls_.user, buffer, static_cast<std::int64_t>(count));
    if (got > 0) position_ += static_cast<std::uint64_t>(got);
    return got == static_cast<std::int64_t>(count);
}

// Moves in either direction, and costs no call to the stream when it already stands there, as when
// samples lie back to back. A refused seek leaves position_ unchanged.
bool Mp4Reader::Skip(std::uint64_t to) {
    if (to == position_) return true;
    if (to > static_cast<std::uint64_t>(INT64_MAX) || !calls_.seek(calls_.user, static_cast<std::int64_t>(to))) {
        return false;
    }
    position_ = to;
    return true;
}

bool Mp4Reader::U8(std::uint8_t& v) { return Read(&v, 1); }

bool Mp4Reader::U16(std::uint16_t& v) {
    std::uint8_t b[2];
    if (!Read(b, 2)) return false;
    v = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool Mp4Reader::U32(std::uint32_t& v) {
    std::uint8_t b[4];
    if (!Read(b, 4)) return false;
    v = (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
        (static_cast<std::uint32_t>(b[2]) << 8) | b[3];
    return true;
}

bool Mp4Reader::U64(std::uint64_t& v) {
    std::uint32_t hi = 0, lo = 0;
    if (!U32(hi) || !U32(lo)) return false;
    v = (static_cast<std::uint64_t>(hi) << 32) | lo;
    return true;
}

// A box header at the position; the box must end by `limit`.
bool Mp4Reader::ReadHeader(Box& box, std::uint64_t limit) {
    // Fills start, payload and end, all as absolute positions. After success the stream stands at
    // the payload.
    box.start = position_;
    std::uint32_t size = 0;
    if (!U32(size) || !U32(box.type)) return false;
    std::uint64_t full = size;
    // A size of 1 says that the real one follows the type as 64 bits, which makes the header 16
    // bytes long instead of 8.
    if (size == 1) {
        if (!U64(full)) return false;
    }
    if (size == 0) return false;  // "to the end of the file": the walk ends here
    box.payload = position_;
    // The size counts the header too, so 8 is an empty box in the short form and 16 in the long
    // one. Anything smaller would put the end before the payload, and the walk could step back
    // over the same bytes.
    if (full < box.payload - box.start) return false;
    box.end = box.start + full;
    // The first test catches a 64-bit size that wraps around when added to the start.
    if (box.end < box.start || box.end > limit) return false;
    return true;
}

// Reading begins without a seek, so the stream has to stand at its position 0 when this is called.
// Boxes that cannot be read do not fail the call: the tables gathered up to there stay.
void Mp4Reader::Open(const Callbacks& callbacks) {
    calls_ = callbacks;
    tracks_.clear();
    position_ = 0;
    fileTimeScale_ = 0;
    fileDuration_ = 0;
    moovSeen_ = false;
    fragment_ = Fragment{};
    if (!calls_.read || !calls_.seek) return;
    // The total length is not known here, so the top level has no limit and ends at the first
    // header that cannot be read.
    Walk(UINT64_MAX, 0);
    // Needs the whole walk behind it, since each fragment may lengthen its track.
    FinishFragments();
}

// Reads the boxes from the position up to `end`: containers are entered, the data boxes this
// reader knows are read, everything else is skipped.
void Mp4Reader::Walk(std::uint64_t end, int depth) {
    // Fewer than 8 bytes cannot hold a header, so a short tail inside a container is passed over.
    while (position_ + 8 <= end) {
        Box box;
        // Ends this level only: the caller one level up still skips to the end of its own box and
        // goes on with the next.
        if (!ReadHeader(box, end)) return;
        if (depth == 0 && box.type == Fourcc("moov")) {
            moovSeen_ = true;
            moovOffset_ = box.start;
            moovSize_ = box.end - box.start;
        }
        if (box.type == Fourcc("moof")) {
            // A new moof drops everything the previous one left, so positions in its first traf
            // count from this moof's start.
            fragment_ = Fragment{};
            fragment_.moofStart = box.start;
            fragment_.dataEnd = box.start;
        } else if (box.type == Fourcc("traf")) {
            // What the traf before it left: its data's end is this traf's default base.
            const std::uint64_t dataEnd = fragment_.firstTraf ? fragment_.moofStart : fragment_.dataEnd;
            const std::uint64_t moofStart = fragment_.moofStart;
            // Defaults, track and run state must not leak from one traf into the next; just the
            // moof's start and the end of the data are carried over.
            fragment_ = Fragment{};
            fragment_.moofStart = moofStart;
            fragment_.firstTraf = false;
            fragment_.dataEnd = dataEnd;
        }
        if (box.type == Fourcc("trak")) {
            // Boxes inside a trak fill tracks_.back(), so the entry has to exist before the walk
            // goes in. Past kMaxTracks the flag keeps the boxes of a further trak from overwriting
            // the last track kept.
            if (tracks_.size() < kMaxTracks) {
                tracks_.emplace_back();
                inIgnoredTrack_ = false;
            } else {
                inIgnoredTrack_ = true;
            }
        }
        if (IsContainer(box.type) && depth < kMaxDepth) {
            if (!(box.type == Fourcc("trak") && inIgnoredTrack_)) Walk(box.end, depth + 1);
        } else {
            // A container at the depth limit comes here as well; no case matches it, so it is
            // skipped whole.
            ReadDataBox(box);
        }
        // Puts the walk back in step whatever the box's reader consumed, so a reader may stop
        // early, for instance at a version or field it has no use for.
        if (!Skip(box.end)) return;
    }
}

void Mp4Reader::ReadDataBox(const Box& box) {
    // These boxes belong to the file or to a fragment, not to the latest trak, so they are handled
    // before the checks on the current track. The fragment ones find their track by id.
    switch (box.type) {
        case Fourcc("mvhd"):
            ReadMvhd();
            return;
        case Fourcc("trex"):
            ReadTrex();
            return;
        case Fourcc("tfhd"):
            ReadTfhd();
            return;
        case Fourcc("trun"):
            ReadTrun(box);
            return;
        default:
            break;
    }
    // Data boxes before the first track, or of an ignored track, are passed over.
    if (tracks_.empty() || inIgnoredTrack_) return;
    Mp4Track& t = tracks_.back();
    switch (box.type) {
        case Fourcc("mdhd"): ReadMdhd(t); break;
        case Fourcc("stsd"): ReadStsd(t, box); break;
        case Fourcc("stts"):
            // ReadPairs appends, so a second table would be added onto the first one's entries and
            // shift the sample numbers; the first box counts. The same holds for ctts.
            if (!t.sttsSeen) ReadPairs(box, t.sttsCounts, t.sttsDeltas);
            t.sttsSeen = true;
            break;
        case Fourcc("ctts"):
            if (!t.cttsSeen) ReadPairs(box, t.cttsCounts, t.cttsOffsets);
            t.cttsSeen = true;
            break;
        case Fourcc("stsz"): ReadStsz(t, box); break;
        case Fourcc("stsc"): ReadStsc(t, box); break;
        case Fourcc("stco"): ReadChunkOffsets(t, box, false); break;
        case Fourcc("co64"): ReadChunkOffsets(t, box, true); break;
        case Fourcc("elst"): ReadElst(t, box); break;
        case Fourcc("tkhd"):
            ReadTkhd(t);
            break;
        default: break;
    }
}

void Mp4Reader::ReadMvhd() {
    std::uint32_t versionFlags = 0;
    if (!U32(versionFlags)) return;
    // The top byte is the version. Version 1 widens the two times and the duration to 64 bits,
    // while the time scale stays at 32.
    if ((versionFlags >> 24) == 1) {
        std::uint64_t created = 0, modified = 0, duration = 0;
        std::uint32_t scale = 0;
        // Nothing is stored until all four fields are in, so a box that breaks off cannot leave a
        // scale without its duration.
        if (U64(created) && U64(modified) && U32(scale) && U64(duration)) {
            fileTimeScale_ = scale;
            fileDuration_ = duration;
        }
        return;
    }
    std::uint32_t created = 0, modified = 0, scale = 0, duration = 0;
    if (U32(created) && U32(modified) && U32(scale) && U32(duration)) {
        fileTimeScale_ = scale;
        fileDuration_ = duration;
    }
}

void Mp4Reader::ReadMdhd(Mp4Track& t) {
    std::uint32_t versionFlags = 0;
    if (!U32(versionFlags)) return;
    if ((versionFlags >> 24) == 1) {
        std::uint64_t created = 0, modified = 0, duration = 0;
        std::uint32_t scale = 0;
        if (U64(created) && U64(modified) && U32(scale) && U64(duration)) {
            t.timeScale = scale;
            t.duration = duration;
        }
        return;
    }
    std::uint32_t created = 0, modified = 0, scale = 0, duration = 0;
    if (U32(created) && U32(modified) && U32(scale) && U32(duration)) {
        t.timeScale = scale;
        // All ones means an unknown duration. Widening it to 64 bits gives both versions the same
        // mark, which FinishFragments looks for.
        t.duration = duration == UINT32_MAX ? UINT64_MAX : duration;
    }
}

// Reads an entry count and cuts it to what fits before `end`. With 100 bytes left and entries of
// 8, a claimed 1000 becomes 12.
bool Mp4Reader::TableCount(std::uint64_t end, std::uint64_t entryBytes, std::uint32_t& count) {
    if (!U32(count)) return false;
    const std::uint64_t room = end > position_ ? (end - position_) / entryBytes : 0;
    if (count > room) count = static_cast<std::uint32_t>(room);  // a count the box cannot hold
    return true;
}

void Mp4Reader::ReadStsd(Mp4Track& t, const Box& box) {
    std::uint32_t versionFlags = 0, count = 0;
    // Entries vary in length; 8 is the least one can take, its header, so the count is only an
    // upper bound and ReadHeader still checks each entry.
    if (!U32(versionFlags) || !TableCount(box.end, 8, count)) return;
    t.descriptionCount = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        Box entry;
        if (!ReadHeader(entry, box.end)) return;
        // An entry of another type leaves the track's type as it was, and with several known
        // entries the last one decides it.
        if (entry.type == Fourcc("mp4a")) {
            t.type = Mp4Track::kAudio;
            ReadMp4a(t, entry);
        } else if (entry.type == Fourcc("mp4v")) {
            t.type = Mp4Track::kVideo;
        } else if (entry.type == Fourcc("mp4s")) {
            t.type = Mp4Track::kSystem;
        }
        if (!Skip(entry.end)) return;
    }
}

void Mp4Reader::ReadMp4a(Mp4Track& t, const Box& entry) {
    // Covers six reserved bytes, the two of the data reference index and eight more that are not
    // used here.
    std::uint8_t reserved[16];
    std::uint16_t channels = 0, bits = 0, rate = 0, fraction = 0;
    std::uint32_t more = 0;
    if (!Read(reserved, 16) || !U16(channels) || !U16(bits) || !U32(more) || !U16(rate) || !U16(fraction)) return;
    t.channels = channels;
    t.sampleBits = bits;
    // The rate is 16.16 fixed point: the upper half holds whole hertz, so 44100 arrives as 0xAC44
    // and the fraction is dropped.
    t.sampleRate = rate;
    Box child;
    if (!ReadHeader(child, entry.end)) return;
    // Only the first child box is looked at.
    if (child.type == Fourcc("esds")) ReadEsds(t, child.end);
}

// Descends through nested descriptors: tag 3 for the stream, tag 4 for the decoder, tag 5 for the
// configuration bytes. Fields are stored as they are reached, so a later failure leaves the
// earlier ones set and decoderConfig empty or as it was.
void Mp4Reader::ReadEsds(Mp4Track& t, std::uint64_t end) {
    // A descriptor length: up to four bytes of 7 bits, the high bit saying that more follow.
    auto length = [this](std::uint32_t& n) {
        n = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            // The bytes 0x81 0x00 give 1, then (1 << 7) | 0 = 128.
            n = (n << 7) | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        return true;
    };
    std::uint32_t versionFlags = 0, n = 0;
    std::uint8_t tag = 0;
    if (!U32(versionFlags) || !U8(tag)) return;
    if (tag == 3) {
        std::uint8_t id[3];
        if (!length(n) || n < 20 || !Read(id, 3)) return;
    } else {
        std::uint8_t two[2];
        if (!Read(two, 2)) return;
    }
    std::uint32_t streamTypeAndBuffer = 0;
    // 13 is the sum of the fields read next: one byte of object type and three words of four
    // bytes.
    if (!U8(tag) || tag != 4 || !length(n) || n < 13) return;
    if (!U8(t.objectType) || !U32(streamTypeAndBuffer) || !U32(t.maxBitrate) || !U32(t.avgBitrate)) return;
    if (!U8(tag) || tag != 5 || !length(n)) return;
    // The position is compared first, because `end - position_` would wrap around if the
    // descriptors had already run past the box.
    if (position_ > end || n > end - position_ || n > kMaxConfigBytes) return;  // longer than its box
    t.decoderConfig.resize(n);
    // A configuration cut short is dropped as a whole, so a caller sees either all its bytes or
    // none.
    if (!Read(t.decoderConfig.data(), n)) t.decoderConfig.clear();
}

// Tables grow as their entries are read, so a count that a damaged box claims costs no more
// memory than the bytes that are really there.
namespace {
// Limits what is reserved in advance; a longer table still loads, with the vector growing as it
// goes.
constexpr std::size_t kReserveCap = 65536;
}

// Splits a table of 32-bit pairs into two parallel vectors. Both values are read before either is
// pushed, so the vectors keep equal lengths even when the stream breaks off.
void Mp4Reader::ReadPairs(const Box& box, std::vector<std::uint32_t>& a, std::vector<std::uint32_t>& b) {
    std::uint32_t versionFlags = 0, count = 0;
    if (!U32(versionFlags) || !TableCount(box.end, 8, count)) return;
    a.reserve(std::min<std::size_t>(count, kReserveCap));
    b.reserve(std::min<std::size_t>(count, kReserveCap));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t x = 0, y = 0;
        if (!U32(x) || !U32(y)) return;
        a.push_back(x);
        b.push_back(y);
    }
}

void Mp4Reader::ReadStsz(Mp4Track& t, const Box& box) {
    std::uint32_t versionFlags = 0, size = 0, count = 0;
    if (!U32(versionFlags) || !U32(size) || !U32(count)) return;
    t.constantSampleSize = size;
    t.sampleCount = count;
    // A size other than zero holds for every sample and no table follows, so the stated count is
    // taken as it is.
    if (size != 0) return;
    const std::uint64_t room = (box.end - position_) / 4;
    if (count > room) count = static_cast<std::uint32_t>(room);
    t.sampleSizes.reserve(std::min<std::size_t>(count, kReserveCap));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t v = 0;
        if (!U32(v)) break;
        t.sampleSizes.push_back(v);
    }
    // The count follows the sizes really read, so a table that breaks off shortens the track's
    // sample count.
    t.sampleCount = static_cast<std::uint32_t>(t.sampleSizes.size());
}

void Mp4Reader::ReadStsc(Mp4Track& t, const Box& box) {
    std::uint32_t versionFlags = 0, count = 0;
    if (!U32(versionFlags) || !TableCount(box.end, 12, count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t first = 0, perChunk = 0, description = 0;
        if (!U32(first) || !U32(perChunk) || !U32(description)) return;
        // The three vectors run in parallel and are filled only after a full entry is read;
        // LocateSample indexes them together.
        t.stscFirstChunks.push_back(first);
        t.stscSamplesPerChunk.push_back(perChunk);
        t.stscDescriptions.push_back(description);
    }
}

void Mp4Reader::ReadChunkOffsets(Mp4Track& t, const Box& box, bool wide) {
    std::uint32_t versionFlags = 0, count = 0;
    if (!U32(versionFlags) || !TableCount(box.end, wide ? 8 : 4, count)) return;
    // Replaces earlier offsets, so of several stco and co64 boxes in a track the last one counts.
    t.chunkOffsets.clear();
    t.chunkOffsets.reserve(std::min<std::size_t>(count, kReserveCap));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t offset = 0;
        std::uint32_t narrow = 0;
        if (wide ? !U64(offset) : !U32(narrow)) return;
        t.chunkOffsets.push_back(wide ? offset : narrow);
    }
}

void Mp4Reader::ReadElst(Mp4Track& t, const Box& box) {
    std::uint32_t versionFlags = 0, count = 0;
    // Only the first edit is read, whatever the count says.
    if (!U32(versionFlags) || !U32(count) || count == 0) return;
    if ((versionFlags >> 24) == 1) {
        std::uint64_t duration = 0, media = 0;
        // 20 bytes make up one entry: two 64-bit fields and the 4-byte rate, which is not read. In
        // version 0 the entry takes 12.
        if (position_ + 20 > box.end || !U64(duration) || !U64(media)) return;
        t.editDuration = duration;
        t.editMediaTime = static_cast<std::int64_t>(media);
    } else {
        std::uint32_t duration = 0, media = 0;
        if (position_ + 12 > box.end || !U32(duration) || !U32(media)) return;
        t.editDuration = duration;
        // The media time is signed, and the cast through int32 keeps that when widening:
        // 0xFFFFFFFF becomes -1, the mark of an empty edit, not 4294967295.
        t.editMediaTime = static_cast<std::int32_t>(media);
    }
}

void Mp4Reader::ReadTkhd(Mp4Track& t) {
    std::uint32_t versionFlags = 0, narrow = 0;
    std::uint64_t wide = 0;
    if (!U32(versionFlags)) return;
    // Creation and modification times, then the track's id.
    if ((versionFlags >> 24) == 1 ? !U64(wide) || !U64(wide) : !U32(narrow) || !U32(narrow)) return;
    // The id is what links trex and tfhd to this track. A failed read leaves the field untouched.
    U32(t.trackId);
}

// Returns the first match when ids repeat. The pointer goes into tracks_ and is good only until
// the vector grows.
Mp4Track* Mp4Reader::TrackById(std::uint32_t id) {
    for (Mp4Track& t : tracks_) {
        if (t.trackId == id) return &t;
    }
    return nullptr;
}

// Stores the defaults that fragments fall back on. The track must already have been read, so a
// trex ahead of its trak has no effect.
void Mp4Reader::ReadTrex() {
    std::uint32_t versionFlags = 0, id = 0, description = 0, duration = 0, size = 0;
    if (!U32(versionFlags) || !U32(id) || !U32(description) || !U32(duration) || !U32(size)) return;
    if (Mp4Track* t = TrackById(id)) {
        t->fragmentDuration = duration;
        t->fragmentSize = size;
    }
}

void Mp4Reader::ReadTfhd() {
    std::uint32_t versionFlags = 0, id = 0;
    if (!U32(versionFlags) || !U32(id)) return;
    const std::uint32_t flags = versionFlags & 0xFFFFFF;
    Mp4Track* t = TrackById(id);
    if (!t) return;
    // Defaults come in layers: the trex values first, then any this box states, and in the end
    // those given per sample in a trun.
    fragment_.duration = t->fragmentDuration;
    fragment_.size = t->fragmentSize;
    // Without an offset of its own the traf's data follows the previous traf's, or (the
    // "default base is moof" flag) starts from its moof like the first one's.
    fragment_.base = (flags & 0x020000) ? fragment_.moofStart : fragment_.dataEnd;
    std::uint64_t base = 0;
    std::uint32_t description = 0, flagsDefault = 0;
    // The optional fields lie in the order of these tests. A field that is not wanted must still
    // be read, or the ones after it would be taken from the wrong bytes.
    if ((flags & 0x01) && !U64(base)) return;
    if ((flags & 0x01)) fragment_.base = base;
    if ((flags & 0x02) && !U32(description)) return;
    if ((flags & 0x08) && !U32(fragment_.duration)) return;
    if ((flags & 0x10) && !U32(fragment_.size)) return;
    if ((flags & 0x20) && !U32(flagsDefault)) return;
    // A fragment that only says how long nothing lasts.
    if (flags & 0x010000) return;
    // Set last, so a header that breaks off or describes an empty fragment names no track and its
    // runs are ignored. An index, unlike a pointer, stays good if tracks_ grows.
    fragment_.track = static_cast<int>(t - tracks_.data());
    fragment_.firstRun = true;
    fragment_.runEnd = fragment_.base;
}

// Adds one run of samples to the fragment's track: where the bytes lie goes into runs and
// runSizes, how long the samples last into the stts tables, which FindSample then uses for
// fragments too.
void Mp4Reader::ReadTrun(const Box& box) {
    if (fragment_.track < 0) return;
    Mp4Track* t = &tracks_[static_cast<std::size_t>(fragment_.track)];
    std::uint32_t versionFlags = 0, count = 0;
    if (!U32(versionFlags) || !U32(count)) return;
    const std::uint32_t flags = versionFlags & 0xFFFFFF;
    std::uint32_t offsetWord = 0, firstFlags = 0;
    if ((flags & 0x01) && !U32(offsetWord)) return;
    if ((flags & 0x04) && !U32(firstFlags)) return;
    // A sample table in the moov and fragments after it: the runs follow its samples. A table of
    // one constant size for all its samples leaves no room for them.
    if (t->runs.empty()) {
        if (t->constantSampleSize != 0 && t->sampleCount != 0) return;
        t->constantSampleSize = 0;
    }
    // Each sample's entry: duration, size, flags and composition offset, as the flags say. The
    // count is bounded by the entries the box holds, or (entries of nothing) by the samples a
    // track may have.
    const bool hasDuration = flags & 0x100, hasSize = flags & 0x200, hasFlags = flags & 0x400,
               hasTime = flags & 0x800;
    // Each field takes 4 bytes, so the flags 0x300, duration and size, make entries of 8.
    const std::uint64_t entryBytes = 4u * (hasDuration + hasSize + hasFlags + hasTime);
    // The number of the track's next sample. Behind a moov table of 10 samples the first run
    // starts at sample 10.
    const std::uint64_t already =
        t->runs.empty() ? t->sampleCount : t->runs.back().firstSample + t->runs.back().count;
    if (already >= kMaxFragmentSamples || t->runs.size() >= kMaxFragmentRuns) return;
    if (entryBytes != 0 && count > (box.end - std::min(box.end, position_)) / entryBytes) {
        count = static_cast<std::uint32_t>((box.end - position_) / entryBytes);
    }
    // Keeps the track within kMaxFragmentSamples, which is the only limit on a count whose entries
    // take no bytes.
    count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, kMaxFragmentSamples - already));
    if (count == 0) return;

    Mp4Track::Run run;
    run.firstSample = already;
    // The data offset counts from the traf's base; without one the run follows the previous.
    run.offset = (flags & 0x01)
                     ? fragment_.base + static_cast<std::int64_t>(static_cast<std::int32_t>(offsetWord))
                     : (fragment_.firstRun ? fragment_.base : fragment_.runEnd);
    // A listed run finds its sizes in runSizes from sizeIndex on; otherwise this one size holds
    // for the whole run.
    run.size = hasSize ? 0 : fragment_.size;
    run.listed = hasSize;
    run.sizeIndex = t->runSizes.size();
    std::uint64_t bytes = 0;
    std::uint32_t read = count;  // the entries read
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t duration = fragment_.duration, size = run.size, unused = 0;
        if ((hasDuration && !U32(duration)) || (hasSize && !U32(size)) || (hasFlags && !U32(unused)) ||
            (hasTime && !U32(unused))) {
            // The broken entry adds nothing: sizes and durations are recorded only after all its
            // fields are read, so the tables agree on the samples before it.
            read = i;
            break;
        }
        if (hasSize) {
            // Runs of sizes given one by one are kept in pieces, so that finding a sample's
            // offset adds up no more than a piece's sizes.
            if (i > 0 && i % kRunPiece == 0) {
                // Closes the first kRunPiece samples as a run of their own. What is left starts
                // that many samples and `bytes` further on, with its sizes beginning at the
                // present end of runSizes.
                Mp4Track::Run piece = run;
                piece.count = kRunPiece;
                t->runs.push_back(piece);
                run.firstSample += kRunPiece;
                run.offset += bytes;
                run.sizeIndex = t->runSizes.size();
                bytes = 0;
            }
            t->runSizes.push_back(size);
        }
        bytes += size;
        // Equal durations share one stts run.
        if (!t->sttsDeltas.empty() && t->sttsDeltas.back() == duration && t->sttsCounts.back() < UINT32_MAX) {
            // Raising the count keeps a long run of equal samples at one entry, and may extend the
            // last entry of the moov's own table.
            ++t->sttsCounts.back();
        } else {
            t->sttsCounts.push_back(1);
            t->sttsDeltas.push_back(duration);
        }
        if (!hasDuration && !hasSize && !hasFlags && !hasTime) {
            // Entries of nothing: the rest of the run is the same.
            const std::uint32_t rest = count - 1;
            bytes += static_cast<std::uint64_t>(rest) * size;
            // Written as a subtraction because adding first could overflow the 32-bit count; if it
            // does not fit, the rest gets an entry of its own.
            if (t->sttsCounts.back() <= UINT32_MAX - rest) {
                t->sttsCounts.back() += rest;
            } else {
                t->sttsCounts.push_back(rest);
                t->sttsDeltas.push_back(duration);
            }
            break;
        }
    }
    if (read == 0) return;
    // Counts from the last piece's start, not the whole trun's: with already = 0, one piece split
    // off and kRunPiece + 5 entries read, 5 remain.
    run.count = static_cast<std::uint32_t>(already + read - run.firstSample);
    if (run.count > 0) t->runs.push_back(run);
    // From here the durations include fragments, so a later stts box must not append to them.
    t->sttsSeen = true;
    t->sampleCount = static_cast<std::uint32_t>(already + read);
    fragment_.firstRun = false;
    // A following trun without an offset starts at runEnd, and a following traf without a base
    // starts at dataEnd.
    fragment_.runEnd = run.offset + bytes;
    fragment_.dataEnd = fragment_.runEnd;
}

// Gives fragmented tracks a duration that covers their samples. Three samples of 1024 under a
// stated 0 make 3072; a longer stated duration stands unless it is the mark for unknown.
void Mp4Reader::FinishFragments() {
    for (Mp4Track& t : tracks_) {
        if (t.runs.empty()) continue;
        std::uint64_t time = 0;
        for (std::size_t i = 0; i < t.sttsCounts.size(); ++i)
            time += static_cast<std::uint64_t>(t.sttsCounts[i]) * t.sttsDeltas[i];
        if (t.duration == UINT64_MAX || t.duration < time) t.duration = time;
    }
}

// The reference points into the reader and does not outlive the next Open.
const std::vector<std::uint8_t>& Mp4Reader::DecoderConfig(std::size_t track) const {
    return track < tracks_.size() ? tracks_[track].decoderConfig : kNoConfig;
}

// Sums the time table, which need not agree with the size table; a sample counted here can still
// fail to be located.
std::uint64_t Mp4Reader::NumSamples(std::size_t track) const {
    if (track >= tracks_.size()) return 0;
    std::uint64_t n = 0;
    for (const std::uint32_t c : tracks_[track].sttsCounts) n += c;
    return n;
}

// Maps a time in track units to a sample and the distance into it. With entries 2 x 1024 and 1 x
// 512, time 2100 passes the first 2048 and gives sample 2 with a skip of 52. A time at or past the
// end gives -1 with a skip of 0.
std::int64_t Mp4Reader::FindSample(std::size_t track, std::uint64_t time, std::uint64_t& skip) const {
    skip = 0;
    if (track >= tracks_.size()) return -1;
    const Mp4Track& t = tracks_[track];
    std::uint64_t before = 0, at = 0;
    for (std::size_t i = 0; i < t.sttsCounts.size(); ++i) {
        const std::uint64_t delta = t.sttsDeltas[i];
        const std::uint64_t span = delta * t.sttsCounts[i];
        // Samples without duration are counted but never returned, and the test also keeps zero
        // from the divisions below.
        if (delta != 0 && time < at + span) {
            skip = (time - at) % delta;
            return static_cast<std::int64_t>(before + (time - at) / delta);
        }
        at += span;
        before += t.sttsCounts[i];
    }
    return -1;
}

// Finds a sample's byte position and size, from the fragment runs when it lies at or behind the
// first run, otherwise from the moov's tables. The outputs mean something only when it returns
// true.
bool Mp4Reader::LocateSample(std::size_t track, std::uint64_t s, std::uint64_t& offset, std::uint32_t& size) const {
    if (track >= tracks_.size()) return false;
    const Mp4Track& t = tracks_[track];
    if (!t.runs.empty() && s >= t.runs.front().firstSample) {
        // The run that holds it, then the samples before it in the run.
        const auto after =
            std::upper_bound(t.runs.begin(), t.runs.end(), s,
                             [](std::uint64_t v, const Mp4Track::Run& r) { return v < r.firstSample; });
        // Stepping back one is valid because the sample is not before the first run. With runs
        // starting at 0 and 100, sample 100 finds the end and steps back to the second.
        const Mp4Track::Run& run = *(after - 1);
        const std::uint64_t inRun = s - run.firstSample;
        if (inRun >= run.count) return false;
        if (!run.listed) {
            size = run.size;
            offset = run.offset + inRun * run.size;
            return true;
        }
        offset = run.offset;
        // Adds up fewer than kRunPiece sizes, since ReadTrun splits listed runs at that length.
        for (std::uint64_t i = 0; i < inRun; ++i) offset += t.runSizes[run.sizeIndex + i];
        size = t.runSizes[run.sizeIndex + inRun];
        return true;
    }
    // The sample's size.
    if (t.constantSampleSize != 0) {
        if (s >= t.sampleCount) return false;
        size = t.constantSampleSize;
    } else {
        if (s >= t.sampleSizes.size()) return false;
        size = t.sampleSizes[s];
    }
    // 1. The chunk that holds it (chunks numbered from 1).
    std::uint64_t lastFirst = 1, perChunk = 0, passed = 0;
    // Each entry holds until the next one's first chunk. With first chunks {1, 3} and {10, 5}
    // samples per chunk, sample 23 passes 2 * 10 = 20, then (23 - 20) / 5 + 3 gives chunk 3, whose
    // first sample is 20.
    for (std::size_t i = 0; i < t.stscFirstChunks.size(); ++i) {
        const std::uint64_t first = t.stscFirstChunks[i];
        const std::uint64_t span = first > lastFirst ? (first - lastFirst) * perChunk : 0;
        // Leaving before the update keeps lastFirst and perChunk at the range that holds the
        // sample. The last entry has no successor, so its range is open-ended.
        if (s < passed + span) break;
        passed += span;
        if (first > lastFirst) lastFirst = first;
        perChunk = t.stscSamplesPerChunk[i];
    }
    // Without a usable samples-per-chunk value the sample is taken to open chunk 1.
    const std::uint64_t chunk = perChunk ? (s - passed) / perChunk + lastFirst : 1;
    const std::uint64_t chunkFirstSample = perChunk ? passed + (chunk - lastFirst) * perChunk : s;
    // 2. The chunk's offset; a chunk beyond the table takes the last entry.
    std::uint64_t chunkOffset = 8;
    // chunk is at least 1, as lastFirst starts there and only grows, so the subtraction cannot
    // wrap.
    if (!t.chunkOffsets.empty()) chunkOffset = t.chunkOffsets[std::min<std::uint64_t>(chunk - 1, t.chunkOffsets.size() - 1)];
    // 3. Behind the samples before it in the chunk.
    std::uint64_t inChunk = 0;
    if (t.constantSampleSize != 0) {
        inChunk = static_cast<std::uint64_t>(t.constantSampleSize) * (s - chunkFirstSample);
    } else {
        // For sample 23 in a chunk that starts at 20, this adds the sizes of 20, 21 and 22.
        for (std::uint64_t i = chunkFirstSample; i < s && i < t.sampleSizes.size(); ++i) inChunk += t.sampleSizes[i];
    }
    offset = chunkOffset + inChunk;
    return true;
}

// Returns the size read, or 0 with `out` empty when the sample is unknown, empty, over
// kMaxSampleBytes or not fully readable. The size is checked before the buffer grows, because it
// comes from the stream.
std::uint32_t Mp4Reader::ReadSample(std::size_t track, std::uint64_t sample, std::vector<std::uint8_t>& out) {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    out.clear();
    if (!LocateSample(track, sample, offset, size) || size == 0 || size > kMaxSampleBytes) return 0;
    if (!Skip(offset)) return 0;
    out.resize(size);
    if (!Read(out.data(), size)) {
        out.clear();
        return 0;
    }
    return size;
}
