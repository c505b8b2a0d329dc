/*
 * Decodes flattened RGB or RGBA Photoshop pictures. DecodePsd validates the header, steps over
 * three length-prefixed sections, reads the image data in one block and then writes it plane by
 * plane into the surface, all red rows first, then green, blue and alpha. Since each pixel word is
 * put together over several passes, the surface has to be filled before the first row is stored,
 * and FinishAlpha can run only after the last.
 */
#include "gui/image/PsdImage.h"

#include <new>
#include <memory>
#include <vector>

#include "core/io/InputStream.h"
#include "gui/image/ImageLimits.h"
#include "gui/surface/Surface.h"

namespace {

std::uint32_t Be32(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::uint16_t Be16(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] << 8 | b[1]); }

// Skips one length-prefixed section; false when the stream ends inside it.
bool SkipSection(InputStream& stream) {
    std::uint32_t length = 0;
    if (!stream.ReadU32BE(length)) return false;
    const std::int64_t target = stream.GetPosition() + length;
    if (target > stream.GetSize()) return false;
    return stream.Seek(target, InputStream::kSeekFromStart);
}

// Where channel byte k (0 red, 1 green, 2 blue, 3 alpha) goes in the pixel word.
constexpr int kShift[4] = {16, 8, 0, 24};

void StoreChannelRow(Surface& surface, int channel, std::uint32_t y, const std::uint8_t* bytes, std::uint32_t width) {
    std::uint32_t* row = surface.Row(static_cast<std::int32_t>(y));
    const int shift = kShift[channel];
    // Only this channel's byte is replaced. Green has shift 8 and mask 0xFFFF00FF, so storing 0x80
    // into 0xFF120000 gives 0xFF128000.
    const std::uint32_t mask = ~(0xFFu << shift);
    for (std::uint32_t x = 0; x < width; ++x) row[x] = (row[x] & mask) | std::uint32_t{bytes[x]} << shift;
}

// Undoes the white background of partly transparent pixels and decides whether alpha matters.
void FinishAlpha(Surface& surface) {
    bool anyTransparent = false;
    for (std::int32_t y = 0; y < surface.Height(); ++y) {
        std::uint32_t* row = surface.Row(y);
        for (std::int32_t x = 0; x < surface.Width(); ++x) {
            const std::uint32_t p = row[x];
            const std::int32_t a = static_cast<std::int32_t>(p >> 24);
            if (a == 255) continue;
            anyTransparent = true;
            // No colour can be recovered from a pixel with zero alpha, and the division below
            // needs a nonzero one.
            if (a == 0) continue;
            std::uint32_t out = p & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const std::int32_t c = static_cast<std::int32_t>((p >> shift) & 255);
                // The file holds c = (v * a + 255 * (255 - a)) / 255, which is solved for v here.
                // With a = 128 and c = 191 it gives 16320 / 128 = 127. A colour darker than the
                // white share allows comes out negative and is clamped to 0.
                std::int32_t v = ((c + a) * 255 - 65025) / a;
                v = v < 0 ? 0 : (v > 255 ? 255 : v);
                out |= static_cast<std::uint32_t>(v) << shift;
            }
            row[x] = out;
        }
    }
    surface.SetHasAlpha(anyTransparent);
}

}  // namespace

bool ReadPsdHeader(InputStream& stream, PsdHeader& out) {
    std::uint8_t h[26];
    if (stream.ReadFully(h, sizeof h) != static_cast<std::int64_t>(sizeof h)) return false;
    if (h[0] != '8' || h[1] != 'B' || h[2] != 'P' || h[3] != 'S') return false;
    if (Be16(h + 4) != 1) return false;
    const std::uint16_t channels = Be16(h + 12);
    if (channels != 3 && channels != 4) return false;
    if (Be16(h + 22) != 8 || Be16(h + 24) != 3) return false;
    // Set only after every check, so out is unchanged on failure; the file stores height before
    // width.
    out.channels = channels;
    out.height = Be32(h + 14);
    out.width = Be32(h + 18);
    return true;
}

bool UnpackBitsChannel(const std::uint8_t* data, std::size_t size, std::size_t& pos, std::uint8_t* row,
                       std::uint32_t width) {
    std::uint32_t x = 0;
    while (x < width) {
        if (pos >= size) return false;
        const std::uint8_t n = data[pos++];
        if (n == 128) return false;
        if (n < 128) {
            std::uint32_t count = n + 1u;
            for (; count > 0; --count) {
                if (pos >= size) return false;
                const std::uint8_t b = data[pos++];
                // A literal run longer than the row is still read to its end, so that pos stands
                // on the next row's first header byte.
                if (x < width) row[x++] = b;
            }
        } else {
            if (pos >= size) return false;
            const std::uint8_t b = data[pos++];
            // For a width of 5, the bytes 02 0A 0B 0C FE 07 give three literals and then 257 - 254
            // = 3 repeats, cut to two: 0A 0B 0C 07 07.
            for (std::uint32_t count = 257u - n; count > 0 && x < width; --count) row[x++] = b;
        }
    }
    return true;
}

bool DecodePsd(InputStream& stream, Surface& surface) {
    surface.Free();
    // 1.
    PsdHeader header;
    if (!ReadPsdHeader(stream, header)) return false;
    if (header.width == 0 || header.height == 0 ||
        std::uint64_t{header.width} * header.height > static_cast<std::uint64_t>(kMaxDecodedImagePixels)) {
        return false;
    }
    // 2.
    for (int i = 0; i < 3; ++i) {
        if (!SkipSection(stream)) return false;
    }
    std::uint16_t compression = 0;
    if (!stream.ReadU16BE(compression) || compression > 1) return false;

    const std::uint64_t channels = header.channels;
    const std::uint64_t width = header.width;
    const std::uint64_t height = header.height;
    const std::int64_t left = stream.GetSize() - stream.GetPosition();
    // The most the picture can use: raw planes, or the row counts and rows of one-byte literals.
    const std::uint64_t needed = compression == 0 ? channels * height * width : channels * height * 2;
    // The worst coding spends one header byte per pixel. For 3 channels of 100 x 50 pixels, needed
    // is 300 and most is 30300; the read takes what the stream has left, up to most.
    const std::uint64_t most = compression == 0 ? needed : channels * height * (2 + 2 * width);
    if (left <= 0 || static_cast<std::uint64_t>(left) < needed) return false;
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(left), most));
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[size]);
    if (!data || stream.ReadFully(data.get(), static_cast<std::int64_t>(size)) != static_cast<std::int64_t>(size)) {
        return false;
    }

    if (!surface.Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), channels == 4)) {
        return false;
    }
    // 4. Colours start black; with 3 channels every alpha byte is 255.
    surface.Fill(channels == 4 ? 0 : 0xFF000000u);

    // 3.
    if (compression == 0) {
        std::size_t pos = 0;
        for (std::uint64_t c = 0; c < channels; ++c) {
            for (std::uint64_t y = 0; y < height; ++y, pos += width) {
                StoreChannelRow(surface, static_cast<int>(c), static_cast<std::uint32_t>(y), data.get() + pos,
                                header.width);
            }
        }
    } else {
        // Decoding starts past the table of two-byte row counts; their values are not used, since
        // each row ends when its width is filled.
        std::size_t pos = static_cast<std::size_t>(channels * height * 2);
        std::vector<std::uint8_t> row(header.width);
        bool ok = true;
        for (std::uint64_t c = 0; c < channels && ok; ++c) {
            for (std::uint64_t y = 0; y < height && ok; ++y) {
                std::fill(row.begin(), row.end(), 0);
                ok = UnpackBitsChannel(data.get(), size, pos, row.data(), header.width);
                // Stored even when the row broke off: its decoded start is kept, the rest is 0,
                // and the loops then stop, leaving later rows at their fill value.
                StoreChannelRow(surface, static_cast<int>(c), static_cast<std::uint32_t>(y), row.data(), header.width);
            }
        }
    }
    // 5.
    if (channels == 4) FinishAlpha(surface);
    return true;
}
