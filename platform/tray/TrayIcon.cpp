#include "platform/tray/TrayIcon.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <memory>

#include "platform/Resources.h"
#include "platform/tray/TrayIconTesting.h"
#include "platform/window/NativeWindowTesting.h"
#include "platform/window/WindowMessages.h"

namespace platform {
namespace {

// The fake of the tests and the desktop's icon; one of them is in use. UI thread only.
struct FakeTray {
    bool on = false;
    bool host = true;
    FakeTrayState state;
};

FakeTray& Fake() {
    static FakeTray fake;
    return fake;
}

// The fake desktop of the window tests brings the fake tray with it, so that no test reaches the
// desktop's notification area by accident.
bool FakeOn() { return Fake().on || IsUsingFakeWindows(); }

struct DesktopTray {
    std::unique_ptr<QSystemTrayIcon> icon;
};

DesktopTray& Desktop() {
    static DesktopTray tray;
    return tray;
}

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's own PNG, read by the toolkit's built-in PNG reader alone: a reader allowed to
// guess the format would first load every image plugin (GIF, ICO, JPEG with its library) to ask
// each of them. A null image when it does not read.
QImage ReadProgramPng(std::span<const unsigned char> png) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon ProgramIcon() {
    QPixmap pixmap;
    const std::span<const unsigned char> png = FindProgramResource("APPICON16");
    const QImage image = png.empty() ? QImage() : ReadProgramPng(png);
    if (!image.isNull()) pixmap = QPixmap::fromImage(image);
    if (pixmap.isNull()) {
        // A host refuses an icon without a picture; a plain square keeps the icon clickable.
        pixmap = QPixmap(16, 16);
        pixmap.fill(QColor(0x30, 0x80, 0xE0));
    }
    return QIcon(pixmap);
}

}  // namespace

bool ShowTrayIcon(WindowHandle owner, std::uint32_t message, const std::u16string& tip) {
    HideTrayIcon();
    if (FakeOn()) {
        Fake().state = FakeTrayState{true, tip, owner, message};
        return true;
    }
    // QSystemTrayIcon belongs to the widgets' application; without one there is no icon.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    auto icon = std::make_unique<QSystemTrayIcon>(ProgramIcon());
    icon->setToolTip(ToQString(tip));
    // Posted, not handled here: the owner opens a menu with a loop of its own, which must not run
    // inside the desktop's signal.
    QObject::connect(icon.get(), &QSystemTrayIcon::activated,
                     [owner, message](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger)
                             PostMessage(owner, message, 0, WM_LBUTTONUP);
                         else if (reason == QSystemTrayIcon::Context)
                             PostMessage(owner, message, 0, WM_RBUTTONUP);
                     });
    icon->show();
    Desktop().icon = std::move(icon);
    return true;
}

void SetTrayIconTip(const std::u16string& tip) {
    if (FakeOn()) {
        if (Fake().state.exists) Fake().state.tip = tip;
        return;
    }
    if (Desktop().icon) Desktop().icon->setToolTip(ToQString(tip));
}

void HideTrayIcon() {
    Fake().state = FakeTrayState{};
    Desktop().icon.reset();
}

bool HasTrayIcon() { return FakeOn() ? Fake().state.exists : Desktop().icon != nullptr; }

bool IsTrayIconShownByHost() {
    if (FakeOn()) return Fake().state.exists && Fake().host;
    return Desktop().icon && QSystemTrayIcon::isSystemTrayAvailable();
}

void UseFakeTrayForTesting(bool on, bool host) {
    HideTrayIcon();
    Fake().on = on;
    Fake().host = host;
}

FakeTrayState GetFakeTrayState() { return Fake().state; }

std::vector<std::uint32_t> ProgramIconPixelsForTesting(int& width, int& height) {
    const QImage image = ProgramIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    width = image.width();
    height = image.height();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + width);
    }
    return pixels;
}

void FakeTrayClick(int button) {
    const FakeTrayState& s = Fake().state;
    if (!FakeOn() || !s.exists) return;
    PostMessage(s.owner, s.message, 0, button == 0 ? WM_LBUTTONUP : WM_RBUTTONUP);
}

}  // namespace platform
