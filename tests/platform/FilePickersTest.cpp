#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QSettings>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Clock.h"
#include "platform/FilePickerStandIn.h"
#include "platform/FilePickers.h"
#include "platform/window/ModalLoops.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/OffscreenGui.h"
#include "tests/support/TempDir.h"

namespace {

// Answers the picker that opens next from inside its own message pumping, without waiting on
// what its background listing has found: `answer` sees the dialog as the picker set it up and
// closes it. The dialog is shown before the picker pumps, so the first look finds it.
void AnswerNextPicker(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) return answer(*dialog);
        }
        AnswerNextPicker(answer);
    });
}

// Chooses one file by its full path, as if typed, and confirms without the dialog's own checks
// (those may open a message box of their own).
void Choose(QFileDialog& dialog, const std::string& path) {
    dialog.selectFile(QString::fromStdString(path));
    static_cast<QDialog&>(dialog).done(QDialog::Accepted);  // QDialog's public slot
}

}  // namespace

TEST(FilePickers, TheFilesPickerIsSetUpAsAskedAndGivesTheChosenFullPath) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    TempDir dir;
    dir.Write("a.mp3", "x");
    const std::string chosen = dir.Write("\xe6\xad\x8c.flac", "x");
    QString title, filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool modal = false, native = true, onTop = false;
    QString cancel;
    AnswerNextPicker([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        filters = dialog.nameFilters().join("|");
        mode = dialog.fileMode();
        modal = dialog.windowModality() == Qt::ApplicationModal;
        native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
        Choose(dialog, chosen);
    });
    std::vector<std::string> paths;
    ASSERT_TRUE(platform::PickOpenFiles("添加文件", {{"MP3 (*.mp1; *.mp3)", "*.mp1;*.mp3"}, {"all", "*.*"}}, paths));
    EXPECT_EQ(paths, (std::vector<std::string>{chosen}));
    EXPECT_EQ(title.toStdString(), "添加文件");
    // Qt's form of the type list: the shown text keeps no parentheses of its own.
    EXPECT_EQ(filters.toStdString(), "MP3 (*.mp1 *.mp3)|all (*.*)");
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    // It blocks none of the program's windows: the callers dim theirs, as around their own dialogs.
    EXPECT_FALSE(modal);
    EXPECT_FALSE(native);
    // Above the player's topmost windows, and in Qt's own Chinese where it is installed.
    EXPECT_TRUE(onTop);
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
        EXPECT_EQ(cancel.toStdString(), "取消");

    AnswerNextPicker([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(platform::PickOpenFiles("add", {}, paths));
    EXPECT_TRUE(paths.empty());
}

TEST(FilePickers, AFolderIsChosenWhole) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    TempDir dir;
    dir.Write("music/x.wav", "x");
    bool dirsOnly = false;
    AnswerNextPicker([&](QFileDialog& dialog) {
        dirsOnly = dialog.fileMode() == QFileDialog::Directory && dialog.testOption(QFileDialog::ShowDirsOnly);
        // A folder is chosen by going into it and confirming with nothing else selected.
        dialog.setDirectory(QString::fromStdString(dir.File("music")));
        dialog.selectFile(QString());
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);  // QDialog's public slot
    });
    std::string folder;
    ASSERT_TRUE(platform::PickFolder("folder", folder));
    EXPECT_EQ(folder, dir.File("music"));
    EXPECT_TRUE(dirsOnly);

    AnswerNextPicker([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(platform::PickFolder("folder", folder));
    EXPECT_TRUE(folder.empty());
}

// The texts of the picker's list for one of its entries (type and date, once its listing has
// them), and the dialog's locale; the picker is cancelled.
struct ListedEntry {
    QString size, type, date;
    QLocale locale;
    // The size, type and date columns' widths, and what their texts need shown whole; how the
    // user may size them.
    std::vector<std::pair<int, int>> widths;
    std::vector<QHeaderView::ResizeMode> modes;
};

void ReadNextPickersEntry(const std::string& folder, const std::string& entry, ListedEntry& out) {
    AnswerNextPicker([folder, entry, &out](QFileDialog& dialog) {
        out.locale = dialog.locale();
        dialog.setDirectory(QString::fromStdString(folder));
        QAbstractProxyModel* model = dialog.proxyModel();
        const auto* files = model ? qobject_cast<QFileSystemModel*>(model->sourceModel()) : nullptr;
        if (!files) return dialog.reject();
        const QPersistentModelIndex index = model->mapFromSource(files->index(QString::fromStdString(entry)));
        // The listing comes from a thread of Qt's own; a hang guard, not a pace.
        for (int i = 0; i < 60000 && (out.type.isEmpty() || out.date.isEmpty()); ++i) {
            QCoreApplication::processEvents();
            out.type = model->index(index.row(), 2, index.parent()).data().toString();
            out.date = model->index(index.row(), 3, index.parent()).data().toString();
            if (out.type.isEmpty() || out.date.isEmpty()) platform::SleepMs(1);
        }
        out.size = model->index(index.row(), 1, index.parent()).data().toString();
        if (auto* tree = dialog.findChild<QTreeView*>()) {
            QCoreApplication::processEvents();
            tree->doItemsLayout();
            for (int column = 1; column <= 3; ++column) {
                const QString text = model->index(index.row(), column, index.parent()).data().toString();
                // What the view needs to draw the column's texts whole (public on the base only).
                const int hint = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column);
                const int needed = std::max(hint, tree->fontMetrics().horizontalAdvance(text));
                out.widths.emplace_back(tree->header()->sectionSize(column), needed);
                out.modes.push_back(tree->header()->sectionResizeMode(column));
            }
        }
        dialog.reject();
    });
}

// Whatever the system's locale (the tests run under C), the list's types and dates are in
// Chinese, as the rest of the picker.
TEST(FilePickers, TheListShowsItsTypesAndDatesInChinese) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    TempDir dir;
    // Qt keeps the pickers' column widths in its own settings file of the user, which every run
    // shares: this test's pickers start from none.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.File("qt")));
    const std::string wav = dir.Write("music/x.wav", std::string(10 << 20, 'x'));
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const auto dateOf = [&](const std::string& path) {
        return chinese.toString(QFileInfo(QString::fromStdString(path)).lastModified(), QLocale::ShortFormat)
            .toStdString();
    };

    ListedEntry folder;
    ReadNextPickersEntry(dir.path(), dir.File("music"), folder);
    std::string chosen;
    EXPECT_FALSE(platform::PickFolder("folder", chosen));
    EXPECT_EQ(folder.locale, chinese);
    EXPECT_EQ(folder.type.toStdString(), "文件夹");
    EXPECT_EQ(folder.date.toStdString(), dateOf(dir.File("music")));
    EXPECT_NE(folder.date.toStdString().find('/'), std::string::npos) << folder.date.toStdString();

    // A file's type is the MIME database's description in Chinese, where it has one.
    ListedEntry file;
    ReadNextPickersEntry(dir.File("music"), wav, file);
    std::vector<std::string> paths;
    EXPECT_FALSE(platform::PickOpenFiles("add", {}, paths));
    EXPECT_EQ(file.locale, chinese);
    EXPECT_EQ(file.type, QMimeDatabase().mimeTypeForFile(QString::fromStdString(wav)).comment());
    if (QFile::exists("/usr/share/mime/audio/x-wav.xml")) EXPECT_EQ(file.type.toStdString(), "WAV 音频");
    EXPECT_EQ(file.date.toStdString(), dateOf(wav));
    EXPECT_EQ(file.size, chinese.formattedDataSize(10 << 20));
    // Each column is as wide as its Chinese text needs, whatever the dialog's size.
    ASSERT_EQ(file.widths.size(), 3u);
    for (const auto& [width, needed] : file.widths) EXPECT_GE(width, needed) << file.type.toStdString();
    ASSERT_EQ(folder.widths.size(), 3u);
    for (const auto& [width, needed] : folder.widths) EXPECT_GE(width, needed) << folder.date.toStdString();
}

// While up, the picker is the modal window that whatever brings the program forward brings
// back, restored from the desktop's minimise; the program's end cancels it.
TEST(FilePickers, AnOpenPickerIsBroughtBackFromItsMinimiseAndTheProgramsEndCancelsIt) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    bool running = false, brought = false, restored = false;
    AnswerNextPicker([&](QFileDialog& dialog) {
        running = platform::IsModalLoopRunning();
        dialog.showMinimized();
        brought = platform::BringModalWindowForward();
        restored = dialog.isVisible() && !(dialog.windowState() & Qt::WindowMinimized);
        platform::CancelOpenPickers();
    });
    std::string folder;
    EXPECT_FALSE(platform::PickFolder("folder", folder));
    EXPECT_TRUE(running);
    EXPECT_TRUE(brought);
    EXPECT_TRUE(restored);
    EXPECT_FALSE(platform::IsModalLoopRunning());
    EXPECT_FALSE(platform::BringModalWindowForward());
    // A picker opened after the end's cancel is answered as usual.
    TempDir dir;
    dir.Write("music/x.wav", "x");
    AnswerNextPicker([&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(dir.File("music")));
        dialog.selectFile(QString());
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);  // QDialog's public slot
    });
    EXPECT_TRUE(platform::PickFolder("folder", folder));

    // Answered, it stays closed when the program is brought forward before its loop has seen
    // the answer (the desktop gives the keyboard back to the opener in the same pump).
    bool shownAgain = true;
    AnswerNextPicker([&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(dir.File("music")));
        dialog.selectFile(QString());
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        EXPECT_TRUE(platform::BringModalWindowForward());
        shownAgain = dialog.isVisible();
        if (shownAgain) dialog.hide();  // fail rather than wait on a picker nobody answers
    });
    EXPECT_TRUE(platform::PickFolder("folder", folder));
    EXPECT_FALSE(shownAgain);
}

TEST(FilePickers, AStandInAnswersInPlaceOfTheDialog) {
    std::vector<platform::PickerRequest> asked;
    platform::SetPickerStandInForTesting([&](const platform::PickerRequest& request, std::vector<std::string>& chosen) {
        asked.push_back(request);
        chosen = request.folder ? std::vector<std::string>{"/m"} : std::vector<std::string>{"/m/a.mp3", "/m/b.mp3"};
        return request.title != "cancel";
    });
    std::vector<std::string> paths;
    EXPECT_TRUE(platform::PickOpenFiles("add", {{"all", "*.*"}}, paths));
    EXPECT_EQ(paths, (std::vector<std::string>{"/m/a.mp3", "/m/b.mp3"}));
    EXPECT_FALSE(platform::PickOpenFiles("cancel", {}, paths));
    EXPECT_TRUE(paths.empty());
    std::string folder;
    EXPECT_TRUE(platform::PickFolder("folder", folder));
    EXPECT_EQ(folder, "/m");
    platform::SetPickerStandInForTesting({});

    ASSERT_EQ(asked.size(), 3u);
    EXPECT_FALSE(asked[0].folder);
    ASSERT_EQ(asked[0].filters.size(), 1u);
    EXPECT_EQ(asked[0].filters[0].patterns, "*.*");
    EXPECT_TRUE(asked[2].folder);
    EXPECT_EQ(asked[2].title, "folder");
}

// A picker opens in the folder the last one was left in, from one run to the next (Qt keeps it
// in its settings of the user), and before any in the home folder, never in the folder the
// program was started from.
TEST(FilePickers, APickerOpensWhereTheLastOneWasLeftElseAtHome) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    TempDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.File("qt")));
    ScopedEnv env;
    env.Set("HOME", dir.File("home"));
    dir.Write("home/.keep", "");
    const std::string song = dir.Write("music/a.wav", "x");
    std::vector<QString> openedIn;
    const auto answer = [&](bool choose) {
        AnswerNextPicker([&, choose](QFileDialog& dialog) {
            openedIn.push_back(dialog.directory().absolutePath());
            if (choose) return Choose(dialog, song);
            dialog.reject();
        });
    };
    std::vector<std::string> paths;
    answer(true);
    ASSERT_TRUE(platform::PickOpenFiles("add", {}, paths));
    std::string folder;
    answer(false);
    EXPECT_FALSE(platform::PickFolder("folder", folder));
    answer(false);
    EXPECT_FALSE(platform::PickOpenFiles("add", {}, paths));

    const QString home = QString::fromStdString(dir.path() + "home"), music = QString::fromStdString(dir.path() + "music");
    EXPECT_EQ(openedIn, (std::vector<QString>{home, music, music}));
}

// In a folder of more than a thousand entries, where Qt measures only the first thousand, the
// size column still shows the size of the last one whole, and the user can drag the columns.
TEST(FilePickers, TheSizeColumnFitsEverySizeOfABigFolder) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    TempDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.File("qt")));
    for (int i = 0; i < 1100; ++i) dir.Write("music/" + std::to_string(1000 + i) + ".wav", "x");
    // Sorted after the others, and as wide as a size is written: "1,023.99 MiB" (sparse).
    const std::string big = dir.Write("music/zz.wav", "");
    std::filesystem::resize_file(big, (1ull << 30) - 10000);
    ListedEntry entry;
    ReadNextPickersEntry(dir.File("music"), big, entry);
    std::vector<std::string> paths;
    EXPECT_FALSE(platform::PickOpenFiles("add", {}, paths));
    EXPECT_EQ(entry.size, QLocale(QLocale::Chinese, QLocale::China).formattedDataSize((1ll << 30) - 10000));
    ASSERT_EQ(entry.widths.size(), 3u);
    EXPECT_GE(entry.widths[0].first, entry.widths[0].second) << entry.size.toStdString();
    for (const QHeaderView::ResizeMode mode : entry.modes) EXPECT_EQ(mode, QHeaderView::Interactive);
    EXPECT_EQ(entry.modes.size(), 3u);
}
