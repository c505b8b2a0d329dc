#include "platform/FilePickers.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/FilePickerStandIn.h"
#include "platform/Messages.h"
#include "platform/Termination.h"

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

// Shows the dialog and pumps until it closes. True when it was accepted.
bool RunModal(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // A termination request cancels the picker as it ends every other modal loop.
    while (dialog.isVisible()) {
        if (IsTerminationRequested()) {
            dialog.reject();
            return false;
        }
        PumpMessages();
        SleepMs(1);
    }
    return dialog.result() == QDialog::Accepted;
}

}  // namespace

// UI thread.
bool PickOpenFiles(const std::string& title, const std::vector<PickerFilter>& filters,
                   std::vector<std::string>& paths) {
    paths.clear();
    if (const PickerStandIn standIn = CurrentPickerStandIn()) {
        if (!standIn({false, title, filters}, paths)) paths.clear();
        return !paths.empty();
    }
    if (!EnsureGuiApplication() || !IsGuiThread()) return false;
    QFileDialog dialog(nullptr, QString::fromStdString(title));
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
    QFileDialog dialog(nullptr, QString::fromStdString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!RunModal(dialog)) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    folder = chosen.front().toStdString();
    return !folder.empty();
}

}  // namespace platform
