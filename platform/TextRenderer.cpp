/*
 * Makes fonts by family name and uses them to measure text and paint it into pixel rows the caller
 * owns. Creation checks the fake backend first, then the size and the family, so a Qt-backed font
 * exists only once the font system is up. Measuring and drawing both derive their font from the
 * same hint, which keeps measured sizes in line with what is painted. A font keeps no state
 * between calls beyond what its constructor set.
 */
#include "platform/TextRenderer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>

#include "platform/Application.h"
#include "platform/FakeText.h"

namespace platform {
namespace {

// The length goes along because a view need not end in a zero.
QString ToQString(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

// The font system needs the GUI application; the UI thread makes it on first use.
bool HaveFontSystem() { return EnsureGuiApplication() && IsGuiThread(); }

int AlignFlags(const TextFormat& format) {
    int flags = 0;
    switch (format.align) {
        case TextAlign::Near: flags |= Qt::AlignLeft; break;
        case TextAlign::Center: flags |= Qt::AlignHCenter; break;
        case TextAlign::Far: flags |= Qt::AlignRight; break;
    }
    switch (format.lineAlign) {
        case TextAlign::Near: flags |= Qt::AlignTop; break;
        case TextAlign::Center: flags |= Qt::AlignVCenter; break;
        case TextAlign::Far: flags |= Qt::AlignBottom; break;
    }
    // Wrapping and clipping are separate: a wrapped text taller than its box still paints below it
    // unless clipToBox is set.
    if (!format.noWrap) flags |= Qt::TextWordWrap;
    if (!format.clipToBox) flags |= Qt::TextDontClip;
    return flags;
}

class QtFont final : public Font {
public:
    QtFont(const QString& family, float pixelSize, bool bold) : pixelSize_(pixelSize), bold_(bold) {
        font_.setFamily(family);
        // Qt takes whole pixels here and rejects sizes below 1, so 12.5 becomes 13 and 0.3 becomes
        // 1. PixelSize() still returns the unrounded value.
        font_.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
        font_.setBold(bold);
    }

    float PixelSize() const override { return pixelSize_; }
    bool IsBold() const override { return bold_; }

    TextBox Measure(std::u16string_view text, float x, float y, int hint, const TextFormat&) const override {
        TextBox box{x, y, 0, 0};
        if (text.empty()) return box;
        const QFontMetricsF metrics(ForHint(hint));
        // The rectangle has no size, so Qt must not clip to it, and without the word-wrap flag
        // lines end only at line breaks. The result is anchored top-left at (x, y).
        const QRectF r = metrics.boundingRect(QRectF(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                                              ToQString(text));
        box.x = static_cast<float>(r.x());
        box.y = static_cast<float>(r.y());
        box.w = static_cast<float>(r.width());
        box.h = static_cast<float>(r.height());
        return box;
    }

    void Draw(const TextPixels& pixels, const TextClip& clip, std::u16string_view text, const TextBox& box,
              std::uint32_t argb, int hint, const TextFormat& format) const override {
        // The stride counts bytes at 4 per pixel: a row 10 pixels wide needs at least 40. Negative
        // strides fail this test too.
        if (!pixels.first || pixels.width <= 0 || pixels.height <= 0 || pixels.stride < pixels.width * 4) return;
        // Written as !(w > 0) so that a NaN size is turned away along with zero and negative ones.
        if (text.empty() || clip.w <= 0 || clip.h <= 0 || !(box.w > 0) || !(box.h > 0)) return;
        // The image only wraps the rows; nothing is copied, and it is gone before the call returns.
        QImage image(reinterpret_cast<uchar*>(pixels.first), pixels.width, pixels.height, pixels.stride,
                     pixels.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        QPainter painter(&image);
        if (!painter.isActive()) return;
        const QFont font = ForHint(hint);
        // Clip coordinates are pixels of the whole image, not relative to the box.
        painter.setClipRect(QRect(clip.x, clip.y, clip.w, clip.h));
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(argb));
        painter.setRenderHint(QPainter::TextAntialiasing, hint != kTextHintSingleBitPerPixel &&
                                                              hint != kTextHintSingleBitPerPixelGridFit);
        QString s = ToQString(text);
        // Each line is shortened on its own against the box width and the line breaks are put
        // back, so one long line does not affect its neighbours. Wrapped text skips this, since it
        // continues on the next line instead.
        if (format.noWrap && format.ellipsis) {
            const QFontMetricsF metrics(font);
            QStringList lines = s.split(QChar(u'\n'));
            for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, box.w);
            s = lines.join(QChar(u'\n'));
        }
        painter.drawText(QRectF(box.x, box.y, box.w, box.h), AlignFlags(format), s);
    }

private:
    // The font as the hint wants it: grey-scale anti-aliasing (never coloured sub-pixels, which
    // would fringe on pixels with alpha), with or without outline hinting.
    QFont ForHint(int hint) const {
        // Works on a copy, so one font can serve calls with different hints.
        QFont f = font_;
        const bool aliased = hint == kTextHintSingleBitPerPixel || hint == kTextHintSingleBitPerPixelGridFit;
        f.setStyleStrategy(aliased ? QFont::NoAntialias
                                   : QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
        const bool gridFit = hint == kTextHintAntiAliasGridFit || hint == kTextHintClearTypeGridFit ||
                             hint == kTextHintSingleBitPerPixelGridFit;
        f.setHintingPreference(gridFit ? QFont::PreferFullHinting : QFont::PreferNoHinting);
        return f;
    }

    QFont font_;
    float pixelSize_;
    bool bold_;
};

}  // namespace

bool HasFontFamily(std::string_view family) {
    // The fake answers before the font system is touched, so tests need no GUI application.
    if (IsFakeTextOn()) return FakeHasFamily(family);
    if (family.empty() || !HaveFontSystem()) return false;
    return QFontDatabase::hasFamily(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
}

std::unique_ptr<Font> CreateFont(std::string_view family, float pixelSize, bool bold) {
    if (IsFakeTextOn()) return CreateFakeFont(family, pixelSize, bold);
    // The comparison also rejects a NaN size. HasFontFamily brings up the font system as a side
    // effect, which has to happen before a QtFont is built.
    if (!(pixelSize > 0) || !HasFontFamily(family)) return nullptr;
    return std::make_unique<QtFont>(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())),
                                    pixelSize, bold);
}

}  // namespace platform
