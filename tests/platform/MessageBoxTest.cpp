/*
 * Checks where a message box's text ends up: in a log file if the environment names one, on
 * standard error if there is no display, otherwise in a modal Qt box. The case without a display
 * runs in a child process with its own environment; the real box uses Qt's offscreen platform.
 * Tests that start the Qt application also shut it down, so the next one begins without it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <sys/stat.h>

#include <string>
#include <thread>

#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

TEST(MessageBox, TheTestLogGetsCaptionAndTextAndNothingIsShown) {
    TempDir dir;
    ScopedEnv env;
    const std::string log = dir.File("boxes.log");
    env.Set("KELVARO_MESSAGEBOX_LOG", log);
    platform::ShowMessageBox("抱歉, 程序意外中止", "错误码 = 0xC0000005\r\n第二行", platform::MessageBoxIcon::Information);
    platform::ShowMessageBox("second", "", platform::MessageBoxIcon::Error);
    // Each record is caption, newline, text, newline and an empty line, added after the earlier
    // ones. An empty text therefore leaves three newlines after "second", and the \r\n inside a
    // text is kept as it is.
    EXPECT_EQ(ReadWholeFile(log), "抱歉, 程序意外中止\n错误码 = 0xC0000005\r\n第二行\n\nsecond\n\n\n");
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError) {
    // The third list is taken out of the child's environment. QT_QPA_PLATFORM could let Qt start
    // without a display, and the log variable would send the text to a file.
    ChildProcess child({{std::string(KELVARO_BIN_DIR) + "/MessageBoxPeer", "caption", "text"},
                        {},
                        {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KELVARO_MESSAGEBOX_LOG"},
                        ""});
    ASSERT_EQ(child.Wait(), 0) << child.Stderr();
    EXPECT_EQ(child.Stderr(), "caption\ntext\n");
    EXPECT_EQ(child.Stdout(), "returned\n");
}

TEST(MessageBox, ARealBoxIsModalAndTheProgramsMessagesKeepRunning) {
    ScopedEnv env;
    env.Unset("KELVARO_MESSAGEBOX_LOG");
    // Must be set before the application is made, since Qt picks its platform at that point.
    env.Set("QT_QPA_PLATFORM", "offscreen");
    ASSERT_TRUE(platform::EnsureGuiApplication());

    // A timer of the program closes the box: it can only fire if the box's loop pumps messages.
    QString seenCaption, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int ticks = 0;
    const platform::WindowHandle closer = platform::CreateMessageWindow(
        [&](platform::WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
            if (message != platform::WM_TIMER) return 0;
            ++ticks;
            // Null while no modal box is up, so an early tick only counts. Accepting the box ends
            // its loop and lets ShowMessageBox return.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seenCaption = box->windowTitle();
                seenText = box->text();
                seenIcon = box->icon();
                box->accept();
            }
            return 0;
        });
    // Stops the test on failure: without the timer nothing would close the box and the next call
    // would not return.
    ASSERT_TRUE(platform::SetTimer(closer, 1, 5));
    platform::ShowMessageBox("标题", "正文", platform::MessageBoxIcon::Warning);
    platform::DestroyMessageWindow(closer);
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(seenCaption, QString::fromUtf8("标题"));
    EXPECT_EQ(seenText, QString::fromUtf8("正文"));
    EXPECT_EQ(seenIcon, QMessageBox::Warning);
    platform::ShutdownGuiApplication();
}

TEST(GuiApplication, ShutdownEndsItAndIsSafeToRepeat) {
    ScopedEnv env;
    env.Set("QT_QPA_PLATFORM", "offscreen");
    ASSERT_TRUE(platform::EnsureGuiApplication());
    EXPECT_TRUE(platform::IsGuiThread());
    // Starts as true, so only an answer from the other thread can make it false; join comes before
    // the read.
    bool otherThread = true;
    std::thread([&] { otherThread = platform::IsGuiThread(); }).join();
    EXPECT_FALSE(otherThread);

    platform::ShutdownGuiApplication();
    // With the application gone, not even the thread that made it counts as the GUI thread.
    EXPECT_FALSE(platform::IsGuiThread());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    platform::ShutdownGuiApplication();
    platform::PumpMessages();  // no Qt to hand events to: fine
    ASSERT_TRUE(platform::EnsureGuiApplication());  // can be made again
    EXPECT_TRUE(platform::IsGuiThread());
    platform::ShutdownGuiApplication();
}
