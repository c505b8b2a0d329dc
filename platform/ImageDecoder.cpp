#include "platform/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <limits>

#include "platform/QtMainThread.h"

namespace platform {

bool DecodeImage(const void* data, std::size_t size, std::int64_t maxPixels, DecodedImage& out) {
    out = DecodedImage{};
    QtMainThreadIsKnown();
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    // The bytes are read in place: the array does not own them and lives only in this call.
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The reader's own guard against pictures whose pixels would not fit in memory, in MiB of
    // 32-bit pixels; our exact limit is checked on the announced size below.
    const std::int64_t limitMb = maxPixels * 4 / (1024 * 1024) + 1;
    reader.setAllocationLimit(static_cast<int>(limitMb > 1 << 20 ? 1 << 20 : limitMb));
    const QSize announced = reader.size();
    if (announced.isValid() && std::int64_t{announced.width()} * announced.height() > maxPixels) return false;

    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    if (image.width() <= 0 || image.height() <= 0 ||
        std::int64_t{image.width()} * image.height() > maxPixels) {
        return false;
    }
    // Premultiplied colours are what a drawing onto black leaves behind.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return false;

    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (std::int32_t y = 0; y < out.height; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
        for (std::int32_t x = 0; x < out.width; ++x) dst[x] = src[x] | 0xFF000000u;
    }
    return true;
}

}  // namespace platform
