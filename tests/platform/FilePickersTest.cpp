#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "platform/Application.h"
#include "platform/FilePickers.h"
#include "tests/support/TempDir.h"

namespace {

// Answers the picker that opens next as a user would: in `folder`, choosing `names` (none: cancel).
// The timer fires inside the picker's own message pumping, and tries again until that picker has
// closed (it lists the folder in the background and takes the choice once it knows the files).
void AnswerPicker(bool found, QPointer<QFileDialog> dialog, const std::string& folder, const QStringList& names,
                  QString* filterSeen) {
    QTimer::singleShot(20, [=] {
        QPointer<QFileDialog> target = dialog;
        if (!found) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) target = d;
            }
            if (!target) return AnswerPicker(false, nullptr, folder, names, filterSeen);
            if (filterSeen) *filterSeen = target->nameFilters().join("|");
        } else if (!target || !target->isVisible()) {
            return;
        }
        if (names.isEmpty()) {
            QMetaObject::invokeMethod(target, "reject");
            return;
        }
        if (target->fileMode() == QFileDialog::Directory) {
            // A folder is chosen by going into it and confirming with nothing else selected.
            target->setDirectory(QString::fromStdString(folder) + names.front());
            target->selectFile(QString());
        } else {
            target->setDirectory(QString::fromStdString(folder));
            QStringList quoted;
            for (const QString& n : names) quoted << '"' + n + '"';
            target->selectFile(names.size() == 1 ? names.front() : quoted.join(' '));
        }
        QMetaObject::invokeMethod(target, "accept");
        AnswerPicker(true, target, folder, names, filterSeen);
    });
}

void AnswerNextPicker(const std::string& folder, const QStringList& names, QString* filterSeen = nullptr) {
    AnswerPicker(false, nullptr, folder, names, filterSeen);
}

TEST(FilePickers, ChosenFilesComeBackAsFullPathsAndCancelGivesNothing) {
    ASSERT_TRUE(platform::EnsureGuiApplication());
    TempDir dir;
    dir.Write("a.mp3", "x");
    dir.Write("\xe6\xad\x8c.flac", "x");
    std::vector<std::string> paths;
    QString filters;
    AnswerNextPicker(dir.path(), {"a.mp3", QString::fromUtf8("\xe6\xad\x8c.flac")}, &filters);
    ASSERT_TRUE(platform::PickOpenFiles("add", {{"MP3 (*.mp1; *.mp3)", "*.mp1;*.mp3"}, {"all", "*.*"}}, paths));
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{dir.path() + "a.mp3", dir.path() + "\xe6\xad\x8c.flac"}));
    // Qt's form of the type list: the shown text keeps no parentheses of its own.
    EXPECT_EQ(filters.toStdString(), "MP3 (*.mp1 *.mp3)|all (*.*)");

    AnswerNextPicker(dir.path(), {});
    EXPECT_FALSE(platform::PickOpenFiles("add", {}, paths));
    EXPECT_TRUE(paths.empty());
}

TEST(FilePickers, AFolderIsChosenWhole) {
    ASSERT_TRUE(platform::EnsureGuiApplication());
    TempDir dir;
    dir.Write("music/x.wav", "x");
    std::string folder;
    AnswerNextPicker(dir.path(), {"music"});
    ASSERT_TRUE(platform::PickFolder("folder", folder));
    EXPECT_EQ(folder, dir.path() + "music");
}

}  // namespace
