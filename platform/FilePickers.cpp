#include "platform/FilePickers.h"

#include <memory>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWindow>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/FilePickerStandIn.h"
#include "platform/PickerLocale.h"
#include "platform/Messages.h"
#include "platform/Termination.h"
#include "platform/window/ModalLoops.h"
#include "platform/window/NativeWindow.h"

namespace platform {
namespace {

// Qt reads a filter's patterns from its last parentheses, separated by spaces: the shown text
// loses any parentheses of its own and gets the patterns in Qt's form.
QString ToQtFilter(const PickerFilter& filter) {
    std::string text = filter.description;
    const auto open = text.rfind(" (");
    if (open != std::string::npos && !text.empty() && text.back() == ')') text.erase(open);
    std::string patterns;
    std::size_t start = 0;
    while (start <= filter.patterns.size()) {
        std::size_t end = filter.patterns.find(';', start);
        if (end == std::string::npos) end = filter.patterns.size();
        std::string one = filter.patterns.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') one.erase(0, 1);
        while (!one.empty() && one.back() == ' ') one.pop_back();
        if (!one.empty()) patterns += (patterns.empty() ? "" : " ") + one;
        start = end + 1;
    }
    return QString::fromStdString(text + " (" + (patterns.empty() ? "*" : patterns) + ")");
}

// The picker belongs to the window it was opened from (the one with the keyboard), so the
// desktop keeps it above that window, and it stays above the player's topmost windows too. The
// answer stands for the opener (a foreign window: deleting it leaves the opener alone) and must
// live while the picker shows.
std::unique_ptr<QWindow> PlaceAboveOpener(QFileDialog& dialog, WindowHandle openerWindow) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const std::uint64_t opener = GetNativeWindowSystemId(openerWindow);
    dialog.winId();  // the dialog's own native window, to name its owner on
    QWindow* own = dialog.windowHandle();
    if (opener == 0 || !own) return nullptr;
    std::unique_ptr<QWindow> parent(QWindow::fromWinId(static_cast<WId>(opener)));
    if (parent) own->setTransientParent(parent.get());
    return parent;
}

// Where a picker opens: the folder a picker of the program was left in last (Qt's dialogs keep it
// in their own settings of the user, also from one run to the next), else the home folder. Never
// the folder the program was started from, which is only where its starter stood.
QString StartFolder() {
    const QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    const QUrl last(settings.value(QStringLiteral("FileDialog/lastVisited")).toString());
    if (last.isLocalFile() && QFileInfo(last.toLocalFile()).isDir()) return last.toLocalFile();
    return QDir::homePath();
}

// Set by CancelOpenPickers, cleared as a picker opens. UI thread only.
bool gCancelPickers = false;

// Shows the dialog and pumps until it closes. True when it was accepted.
// The picker is modal to the desktop (which keeps it above the window it was opened from) but
// blocks none of the program's windows itself: the callers dim theirs, as around their own
// dialogs, and the program's windows still hear of being clicked or activated, which brings the
// picker back should the desktop have minimised it; and the tray menu still opens, so the
// program can be ended while a picker is up.
bool RunModal(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    UseChineseInPicker(dialog);
    const WindowHandle openerWindow = GetKeyboardFocus();
    const std::unique_ptr<QWindow> opener = PlaceAboveOpener(dialog, openerWindow);
    // Modal to a window of another toolkit's making, which blocks nothing in this one.
    dialog.setWindowModality(opener ? Qt::WindowModal : Qt::NonModal);
    gCancelPickers = false;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // Minimised by the desktop (its button on the picker's title bar), the picker comes back with
    // the windows it was opened from whenever the program is brought forward.
    // Once answered it stays closed: the opener's activation that comes in the same pump as the
    // answer (the desktop gives the keyboard back to it) would show the picker again.
    const ModalLoopScope modal(openerWindow, [&dialog] {
        if (!dialog.isVisible()) return;
        dialog.setWindowState(dialog.windowState() & ~Qt::WindowMinimized);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
    // A termination request cancels the picker as it ends every other modal loop.
    while (dialog.isVisible()) {
        if (IsTerminationRequested() || gCancelPickers) {
            dialog.reject();
            return false;
        }
        PumpMessages();
        // The program's timers (the hub's 40 ms timer ticks the toolkit) wake it too.
        WaitForMessages(NowMs() + 40);
    }
    if (QWindow* own = dialog.windowHandle()) own->setTransientParent(nullptr);
    // The window it was opened from has the keyboard again: left to the desktop, it may go to
    // whatever window had it before.
    if (IsNativeWindow(openerWindow)) SetKeyboardFocus(openerWindow);
    return dialog.result() == QDialog::Accepted;
}

}  // namespace

// UI thread.
void CancelOpenPickers() { gCancelPickers = true; }

// UI thread.
bool PickOpenFiles(const std::string& title, const std::vector<PickerFilter>& filters,
                   std::vector<std::string>& paths) {
    paths.clear();
    if (const PickerStandIn standIn = CurrentPickerStandIn()) {
        if (!standIn({false, title, filters}, paths)) paths.clear();
        return !paths.empty();
    }
    if (!EnsureGuiApplication() || !IsGuiThread()) return false;
    QFileDialog dialog(nullptr, QString::fromStdString(title), StartFolder());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList qtFilters;
    for (const PickerFilter& f : filters) qtFilters << ToQtFilter(f);
    if (!qtFilters.isEmpty()) dialog.setNameFilters(qtFilters);
    if (!RunModal(dialog)) return false;
    for (const QString& file : dialog.selectedFiles()) paths.push_back(file.toStdString());
    return !paths.empty();
}

// UI thread.
bool PickFolder(const std::string& title, std::string& folder) {
    folder.clear();
    if (const PickerStandIn standIn = CurrentPickerStandIn()) {
        std::vector<std::string> chosen;
        if (!standIn({true, title, {}}, chosen) || chosen.empty()) return false;
        folder = chosen.front();
        return !folder.empty();
    }
    if (!EnsureGuiApplication() || !IsGuiThread()) return false;
    QFileDialog dialog(nullptr, QString::fromStdString(title), StartFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!RunModal(dialog)) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    folder = chosen.front().toStdString();
    return !folder.empty();
}

}  // namespace platform
