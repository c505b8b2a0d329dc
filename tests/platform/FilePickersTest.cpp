#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QLibraryInfo>
#include <QTimer>

#include <functional>

#include "platform/FilePickerStandIn.h"
#include "platform/Clock.h"
#include "platform/FilePickers.h"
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
    EXPECT_TRUE(modal);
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

// Whatever the system's locale (the tests run under C), the list's folder type and dates are in
// Chinese, as the rest of the picker.
TEST(FilePickers, TheListShowsItsTypesAndDatesInChinese) {
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    TempDir dir;
    dir.Write("music/x.wav", "x");
    QString type, date, expectedDate;
    QLocale locale;
    AnswerNextPicker([&](QFileDialog& dialog) {
        locale = dialog.locale();
        dialog.setDirectory(QString::fromStdString(dir.path()));
        QAbstractProxyModel* model = dialog.proxyModel();
        const auto* files = model ? qobject_cast<QFileSystemModel*>(model->sourceModel()) : nullptr;
        if (!files) return dialog.reject();
        const QPersistentModelIndex music = model->mapFromSource(files->index(QString::fromStdString(dir.File("music"))));
        // The listing comes from a thread of Qt's own; a hang guard, not a pace.
        for (int i = 0; i < 60000 && (type.isEmpty() || date.isEmpty()); ++i) {
            QCoreApplication::processEvents();
            type = model->index(music.row(), 2, music.parent()).data().toString();
            date = model->index(music.row(), 3, music.parent()).data().toString();
            if (type.isEmpty() || date.isEmpty()) platform::SleepMs(1);
        }
        expectedDate = QLocale(QLocale::Chinese, QLocale::China)
                           .toString(QFileInfo(QString::fromStdString(dir.File("music"))).lastModified(), QLocale::ShortFormat);
        dialog.reject();
    });
    std::string folder;
    EXPECT_FALSE(platform::PickFolder("folder", folder));
    EXPECT_EQ(locale, QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(type.toStdString(), "文件夹");
    EXPECT_EQ(date.toStdString(), expectedDate.toStdString());
    EXPECT_NE(date.toStdString().find('/'), std::string::npos) << date.toStdString();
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
