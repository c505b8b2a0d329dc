/*
 * Decodes the run-length skin format into a surface. DecodeRle checks the header, creates and
 * clears the surface, then DecodeStream pulls packets from a ByteReader and lays pixels down
 * through an RleCursor until the end byte 0xFF. The clearing has to come first, because
 * transparent runs move the cursor without writing. Pixels not reached before an early end byte
 * stay 0, while data that runs out before the end byte discards the whole picture.
 */
#include "gui/image/RleImage.h"

#include <algorithm>
#include <cstring>

#include "core/io/InputStream.h"
#include "gui/image/ImageLimits.h"
#include "gui/surface/Surface.h"

namespace {

// Reads the stream through a small buffer; a read past the end fails and stays failed.
class ByteReader {
public:
    explicit ByteReader(InputStream& stream) : stream_(stream) {}

    bool Next(std::uint8_t& out) {
        if (pos_ == end_ && !Refill()) return false;
        out = buffer_[pos_++];
        return true;
    }

    bool Take(std::uint8_t* out, std::size_t count) {
        while (count > 0) {
            if (pos_ == end_ && !Refill()) return false;
            // A request may straddle a refill: with 10 bytes buffered and 12 wanted, 10 are
            // copied, then 2 from the next block.
            const std::size_t n = std::min(count, end_ - pos_);
            std::memcpy(out, buffer_ + pos_, n);
            pos_ += n;
            out += n;
            count -= n;
        }
        return true;
    }

private:
    bool Refill() {
        // Fetches up to 16384 bytes ahead, so after decoding the stream may stand beyond the end
        // byte.
        const std::int64_t got = stream_.Read(buffer_, sizeof buffer_);
        if (got <= 0) return false;
        pos_ = 0;
        end_ = static_cast<std::size_t>(got);
        return true;
    }

    InputStream& stream_;
    std::uint8_t buffer_[16384];
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// The pixel cursor: column and row, wrapping at the width; pixels past the last row are dropped.
class RleCursor {
public:
    explicit RleCursor(Surface& surface) : surface_(surface) {}

    void RleWritePixel(std::uint32_t pixel) {
        if (row_ >= surface_.Height()) return;
        surface_.Row(row_)[column_] = pixel;
        if (++column_ == surface_.Width()) {
            column_ = 0;
            ++row_;
        }
    }

    bool Full() const { return row_ >= surface_.Height(); }

    // n transparent pixels at once (their value is already 0).
    void SkipPixels(std::int32_t n) {
        // The position is taken as one running index: at width 10, row 2, column 7, skipping 5
        // gives 32, which is row 3, column 2. The width must not be 0, which DecodeRle ensures.
        const std::int64_t at = std::int64_t{row_} * surface_.Width() + column_ + n;
        row_ = static_cast<std::int32_t>(at / surface_.Width());
        column_ = static_cast<std::int32_t>(at % surface_.Width());
    }

private:
    Surface& surface_;
    std::int32_t column_ = 0;
    std::int32_t row_ = 0;
};

std::uint32_t Le32(const std::uint8_t* b) {
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

bool DecodeStream(ByteReader& reader, RleCursor& cursor) {
    std::uint8_t c = 0;
    std::uint8_t data[64 * 4];
    for (;;) {
        if (!reader.Next(c)) return false;
        if (c == 0xFF) return true;
        // The top two bits choose the packet kind and the low six hold the count minus one, so
        // 0x42 is kind 1 with 3 pixels. 0xFF was taken as the end above, which limits a repeat
        // packet to 63.
        const std::int32_t n = (c & 63) + 1;
        switch (c >> 6) {
            case 0:
                // Once the surface is full, skips are ignored so that the row cannot keep growing.
                if (!cursor.Full()) cursor.SkipPixels(n);
                break;
            case 1:
                // The bytes are read even when the cursor is full, which keeps the reader in step
                // with the packets.
                if (!reader.Take(data, static_cast<std::size_t>(n) * 4)) return false;
                for (std::int32_t i = 0; i < n; ++i) cursor.RleWritePixel(Le32(data + 4 * i));
                break;
            case 2:
                if (!reader.Take(data, static_cast<std::size_t>(n) * 3)) return false;
                for (std::int32_t i = 0; i < n; ++i) {
                    const std::uint8_t* p = data + 3 * i;
                    // Stored blue, green, red; the alpha is set to 255.
                    cursor.RleWritePixel(0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
                }
                break;
            default:
                if (!reader.Take(data, 4)) return false;
                for (std::int32_t i = 0; i < n; ++i) cursor.RleWritePixel(Le32(data));
                break;
        }
    }
}

}  // namespace

bool ReadRleHeader(InputStream& stream, RleHeader& out) {
    std::uint8_t header[16];
    if (stream.ReadFully(header, sizeof header) != static_cast<std::int64_t>(sizeof header)) return false;
    if (Le32(header) != kRleMagic) return false;
    out.width = Le32(header + 4);
    out.height = Le32(header + 8);
    out.flags = Le32(header + 12);
    return true;
}

bool DecodeRle(InputStream& stream, Surface& surface) {
    surface.Free();
    RleHeader header;
    if (!ReadRleHeader(stream, header)) return false;
    if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFFu || header.height > 0x7FFFFFFFu ||
        std::uint64_t{header.width} * header.height > static_cast<std::uint64_t>(kMaxDecodedImagePixels)) {
        return false;
    }
    if (!surface.Create(static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(header.height),
                        (header.flags & 1) != 0)) {
        return false;
    }
    surface.Fill(0);
    ByteReader reader(stream);
    RleCursor cursor(surface);
    if (!DecodeStream(reader, cursor)) {
        surface.Free();
        return false;
    }
    return true;
}
