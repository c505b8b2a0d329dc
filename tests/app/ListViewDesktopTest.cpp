#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/lists/PlainRowPainter.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/windows/GuiWindow.h"
#include "library/lists/LocalList.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// A list view on a real X desktop (Xvfb, openbox, xcompmgr): rows clicked, Shift-clicked and
// Ctrl-clicked with xdotool, the keys read from the desktop at the click.
namespace {

constexpr std::int32_t kWindowX = 120;
constexpr std::int32_t kWindowY = 90;
constexpr std::int32_t kViewX = 8;
constexpr std::int32_t kViewY = 8;
constexpr std::int32_t kRow = 24;

class ListViewDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string tool = XvfbDesktop::MissingTool({"xdotool", "xwd", "xwininfo"}); !tool.empty())
            GTEST_SKIP() << tool << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::setenv("DISPLAY", desktop_->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_TRUE(platform::EnsureGuiApplication());
        Gui::Start();
    }
    void TearDown() override {
        if (!desktop_) return;
        for (int i = 0; i < 5; ++i) platform::PumpMessages();
        Gui::Shutdown();
        StopGdiplus();
        platform::ShutdownGuiApplication();
        desktop_.reset();
    }

    // Pumps and ticks until `done` holds (the desktop answers in its own time), at most ~20 s.
    template <class Done>
    static bool PumpUntil(Done done) {
        for (int i = 0; i < 4000; ++i) {
            if (done()) return true;
            platform::PumpMessages();
            Gui::Tick(false);
            platform::SleepMs(5);
        }
        return done();
    }
    // Runs xdotool with these steps while the UI loop keeps pumping; true when it ended well.
    bool Drive(const std::string& steps) {
        std::unique_ptr<ChildProcess> p = desktop_->Start({"sh", "-c", "xdotool " + steps});
        std::optional<int> status;
        for (int i = 0; i < 20000 && !status; ++i) {
            platform::PumpMessages();
            Gui::Tick(false);
            status = p->Wait(0);
            platform::SleepMs(1);
        }
        for (int i = 0; i < 40; ++i) {
            platform::PumpMessages();
            Gui::Tick(false);
            platform::SleepMs(5);
        }
        return status == std::optional<int>(0);
    }
    static std::string ClickRow(int row) {
        return "mousemove " + std::to_string(kWindowX + kViewX + 60) + " " +
               std::to_string(kWindowY + kViewY + row * kRow + kRow / 2) + " sleep 0.1 click 1 sleep 0.1 ";
    }
    bool ShownAt(const GuiWindow& window) {
        const std::uint64_t id = platform::GetNativeWindowSystemId(window.Hwnd());
        std::string out;
        if (id == 0 || desktop_->Run({"xwininfo", "-id", std::to_string(id)}, &out) != 0) return false;
        return out.find("IsViewable") != std::string::npos &&
               out.find("Absolute upper-left X:  " + std::to_string(kWindowX) + "\n") != std::string::npos;
    }

    std::unique_ptr<XvfbDesktop> desktop_;
};

std::vector<int> Selected(const LocalList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Size(); ++i)
        if (list.IsSelected(i)) out.push_back(i);
    return out;
}

}  // namespace

TEST_F(ListViewDesktopTest, ClickShiftClickAndCtrlClickSelectRows) {
    auto list = std::make_shared<LocalList>();
    const char16_t* titles[] = {u"周杰伦 - 晴天", u"Yesterday",      u"七里香",    u"Hotel California",
                                u"青花瓷",        u"月亮代表我的心", u"Take Five", u"后来",
                                u"Clair de Lune", u"稻香",           u"十年",      u"Blue in Green"};
    int n = 0;
    for (const char16_t* title : titles) {
        LocalTrack track;
        track.tags.title = title;
        track.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".flac";
        list->Add(track, false);
    }
    GuiWindow window;
    window.SetBounds(kWindowX, kWindowY, 320, 8 * kRow + 2 * kViewY);
    PlainListView<LocalList> view;
    view.SetBounds(kViewX, kViewY, 304, 8 * kRow);
    view.Create(&window, kRow, true);
    view.BindList(list);
    ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    ASSERT_TRUE(PumpUntil([&] { return ShownAt(window); }));

    ASSERT_TRUE(Drive(ClickRow(1)));
    EXPECT_EQ(Selected(*list), (std::vector<int>{1}));
    ASSERT_TRUE(Drive("keydown shift sleep 0.1 " + ClickRow(4) + "keyup shift"));
    EXPECT_EQ(Selected(*list), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(Drive("keydown ctrl sleep 0.1 " + ClickRow(6) + "keyup ctrl"));
    EXPECT_EQ(Selected(*list), (std::vector<int>{1, 2, 3, 4, 6}));
    ASSERT_TRUE(Drive("keydown ctrl sleep 0.1 " + ClickRow(2) + "keyup ctrl"));
    EXPECT_EQ(Selected(*list), (std::vector<int>{1, 3, 4, 6}));
    // Resting on row 7 for the picture.
    ASSERT_TRUE(Drive("mousemove " + std::to_string(kWindowX + kViewX + 60) + " " +
                      std::to_string(kWindowY + kViewY + 7 * kRow + 5)));

    TempDir dir;
    const std::string shot = dir.path() + "list.xwd";
    const std::uint64_t id = platform::GetNativeWindowSystemId(window.Hwnd());
    ASSERT_EQ(desktop_->Run({"xwd", "-id", std::to_string(id), "-silent", "-out", shot}), 0);
    XwdPicture picture;
    ASSERT_TRUE(picture.Load(shot));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.w) * picture.h);
    for (std::int32_t py = 0; py < picture.h; ++py)
        for (std::int32_t px = 0; px < picture.w; ++px)
            pixels[static_cast<std::size_t>(py) * picture.w + px] = picture.At(px, py) | 0xFF000000u;
    // A selected row and an unselected one differ where no text is drawn.
    const std::int32_t px = 250;
    EXPECT_NE(picture.At(px, kViewY + 1 * kRow + 2), picture.At(px, kViewY + 2 * kRow + 2));
    const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
    ::mkdir(folder.c_str(), 0755);
    EXPECT_TRUE(platform::WritePngFile(folder + "/list-view.png", pixels.data(), picture.w, picture.h));
    view.Detach();
    window.Destroy();
}
