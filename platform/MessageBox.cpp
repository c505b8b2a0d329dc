#include "platform/MessageBox.h"

#include <QMessageBox>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Termination.h"
#include "platform/UniqueFd.h"

namespace platform {
namespace {

QMessageBox::Icon ToQtIcon(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::Information:
            return QMessageBox::Information;
        case MessageBoxIcon::Warning:
            return QMessageBox::Warning;
        case MessageBoxIcon::Error:
            return QMessageBox::Critical;
        case MessageBoxIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

bool WriteAllBytes(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Appends "caption\ntext\n\n" to the file; a file it cannot write is ignored (the box is then
// silently not shown, as the caller asked for no box).
void AppendToLog(const char* path, const std::string& caption, const std::string& text) {
    UniqueFd fd(::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (fd) WriteAllBytes(fd.Get(), caption + "\n" + text + "\n\n");
}

}  // namespace

// The UI thread (any thread gets the standard-error form when it is not the Qt application's).
// Runs the program's message loop (pump, wait for the next message) while the box is open, so
// posts, sends and timers keep being served.
void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    const char* logPath = std::getenv("KELVARO_MESSAGEBOX_LOG");
    if (logPath && *logPath) {
        AppendToLog(logPath, caption, text);
        return;
    }
    if (!EnsureGuiApplication() || !IsGuiThread()) {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
        std::fflush(stderr);
        return;
    }
    QMessageBox box(ToQtIcon(icon), QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    // A termination request ends the box as it ends every other modal loop.
    while (box.isVisible() && !IsTerminationRequested()) {
        PumpMessages();
        // The program's timers (the hub's 40 ms timer ticks the toolkit) wake it too.
        WaitForMessages(NowMs() + 40);
    }
}

}  // namespace platform
