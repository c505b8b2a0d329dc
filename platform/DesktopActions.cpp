#include "platform/DesktopActions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace platform {
namespace {

// The recording stand-in of the tests; UI thread only.
struct Recorder {
    bool on = false;
    bool answer = true;
    std::vector<DesktopActionCall> calls;
};

Recorder& Recording() {
    static Recorder recorder;
    return recorder;
}

bool Record(DesktopActionKind kind, const std::string& target) {
    Recording().calls.push_back({kind, target});
    return Recording().answer;
}

bool HasDisplay() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// How long a file manager may take to answer; it is asked on the UI thread.
constexpr int kFileManagerTimeoutMs = 2000;

bool AskFileManager(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool ShowInFolder(const std::string& path) {
    if (path.empty()) return false;
    if (Recording().on) return Record(DesktopActionKind::ShowInFolder, path);
    if (!HasDisplay()) return false;
    const QString file = QFileInfo(FromUtf8(path)).absoluteFilePath();
    if (AskFileManager(file)) return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

bool MoveToTrash(const std::string& path) {
    if (path.empty()) return false;
    if (Recording().on) return Record(DesktopActionKind::MoveToTrash, path);
    const QString source = QFileInfo(FromUtf8(path)).absoluteFilePath();
    // Qt files a file of the home file system under the data home's trash, but when that folder
    // cannot be entered it moves the file into a "files" folder of the current directory instead.
    // The home trash is made first, and a file that did not land in a trash is put back.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataHome.isEmpty()) {
        QDir().mkpath(dataHome + "/Trash/files");
        QDir().mkpath(dataHome + "/Trash/info");
    }
    QString landed;
    if (!QFile::moveToTrash(source, &landed)) return false;
    const QString folder = QFileInfo(landed).absolutePath();
    const QString trash = QFileInfo(folder).absolutePath();
    const QString trashName = QFileInfo(trash).fileName();
    const bool inTrash = QFileInfo(folder).fileName() == "files" &&
                         (trashName == "Trash" || trashName.startsWith(".Trash") ||
                          QFileInfo(QFileInfo(trash).absolutePath()).fileName() == ".Trash");
    if (inTrash) return true;
    QFile::rename(landed, source);
    return false;
}

bool OpenWebPage(const std::string& url) {
    const QUrl address(FromUtf8(url), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty()) return false;
    if (Recording().on) return Record(DesktopActionKind::OpenWebPage, url);
    if (!HasDisplay()) return false;
    return QDesktopServices::openUrl(address);
}

void RecordDesktopActionsForTesting(bool on, bool answer) { Recording() = Recorder{on, answer, {}}; }

std::vector<DesktopActionCall> RecordedDesktopActions() { return Recording().calls; }

}  // namespace platform
