#include "platform/ImageEncoder.h"

#include <QImage>
#include <QString>

#include "platform/QtMainThread.h"

namespace platform {

bool WritePngFile(const std::string& path, const std::uint32_t* pixels, std::int32_t width, std::int32_t height) {
    if (!pixels || width <= 0 || height <= 0 || path.empty()) return false;
    QtMainThreadIsKnown();
    // The image only wraps the caller's pixels for the length of the call.
    const QImage image(reinterpret_cast<const uchar*>(pixels), width, height, width * 4, QImage::Format_ARGB32);
    return image.save(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())), "PNG");
}

}  // namespace platform
