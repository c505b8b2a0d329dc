/*
 * Renders one sample window, chosen by name, to a PNG without a real desktop and prints a JSON
 * line about it. RunRenderWindow installs a fake clock, monitor and window layer, Build fills a
 * Scene, and Run steps time so that opening and hover effects play out before the picture is
 * composed. Kinds that Build doesn't know itself come from a map of builders, which other source
 * files fill through ProbeSceneRegistration objects during static initialisation, before any
 * command looks one up.
 */
#include <json/json.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "app/layout/TitleTicker.h"
#include "app/player/MainPlayerWindow.h"
#include "app/player/PlayerLink.h"
#include "gui/elements/GuiWidget.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/DialogWindow.h"
#include "gui/windows/DockingWindow.h"
#include "gui/windows/FramedWindow.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ImageEncoder.h"
#include "platform/Monitors.h"
#include "platform/window/NativeWindowTesting.h"
#include "tools/probe/ProbeCommand.h"
#include "tools/probe/ProbeScenes.h"

namespace {

// A line of text on a panel: enough to see where a window's contents land.
class SampleText : public GuiWidget {
public:
    explicit SampleText(std::u16string text, bool panel) : text_(std::move(text)), panel_(panel) {}
    void Paint() override {
        GuiWindow* window = TopWindow();
        if (!window) return;
        Canvas& b = window->BackBuffer(false);
        const Rect r = AbsoluteRect();
        if (panel_) {
            b.SetColor(Theme::PanelColor(false));
            b.FillRect(r.x, r.y, r.w, r.h);
            b.SetColor(Theme::ActionColor());
            b.DrawRect(r.x, r.y, r.w, r.h);
        }
        b.SetColor(Theme::TextColor(false, false));
        DrawText(b, GetGuiFont(kGuiFontNormal), text_, {r.x + 6, r.y + 4, r.w - 12, r.h - 8});
    }

private:
    std::u16string text_;
    bool panel_;
};

// The window gets only raw pointers to these two widgets, so the scene owns them. As members of
// the derived struct they are destroyed before the base's window, by which time RunRenderWindow
// has already called Destroy on it.
struct Scene : ProbeScene {
    std::unique_ptr<SampleText> title;
    std::unique_ptr<SampleText> body;
};

// Milliseconds, moved on only by Run, so a picture doesn't depend on how fast the machine is.
std::uint64_t gProbeClock = 1000;

// A test track playing: 1:05 of 3:45, a local file, the player settled.
class ProbeTrackLink : public PlayerLink {
public:
    void Play() override {}
    void Pause() override {}
    void Previous() override {}
    void Next() override {}
    void Seek(std::uint32_t) override {}
    void VolumeUp() override {}
    void VolumeDown() override {}
    std::int64_t PositionMs() override { return 65000; }
    std::int32_t DurationMs() override { return 225000; }
    bool IsPlayingOrStarting() override { return true; }
    bool IsStoppedOrStopping() override { return false; }
    bool IsBusyTooLong() override { return false; }
    int BufferingPercent() override { return 0; }
    bool IsOnlineSource() override { return false; }
    bool IsRadioSource() override { return false; }
};
ProbeTrackLink gProbeTrack;

// Each round moves the clock one millisecond past the tick interval, so a full interval has always
// elapsed when Tick looks. Messages are pumped several times first, which lets those posted by
// other handlers arrive before the tick.
void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        gProbeClock += Gui::kTickIntervalMs + 1;
        for (int p = 0; p < 4; ++p) platform::PumpMessages();
        Gui::Tick(false);
    }
}

// A function-local static is built on first use, so registrations in other source files can run in
// any order during static initialisation.
std::map<std::string, ProbeSceneBuilder>& SceneBuilders() {
    static std::map<std::string, ProbeSceneBuilder> builders;
    return builders;
}

// Returns false for an unknown kind or a window that can't be created. The built-in branches hand
// the window to the scene only after it has opened, so a failure there leaves s.window empty.
bool Build(const std::string& kind, Scene& s) {
    // Widens the name byte by byte, which suits ASCII kinds only.
    s.title = std::make_unique<SampleText>(u"KELVARO 窗口 " + std::u16string(kind.begin(), kind.end()), false);
    s.body = std::make_unique<SampleText>(u"播放列表 · Playlist", true);
    if (kind == "gui") {
        auto w = std::make_unique<GuiWindow>();
        w->SetBounds(60, 60, 260, 150);
        s.title->SetBounds(10, 10, 240, 24);
        s.body->SetBounds(10, 44, 240, 90);
        w->AddChild(s.title.get());
        w->AddChild(s.body.get());
        if (!w->Create(platform::kNoWindow, false, kCreatePopup)) return false;
        s.window = std::move(w);
    } else if (kind == "docking") {
        auto w = std::make_unique<DockingWindow>();
        w->SetBounds(60, 60, 320, 90);
        s.title->SetBounds(14, 10, 290, 24);
        s.body->SetBounds(14, 40, 290, 36);
        w->AddChild(s.title.get());
        w->AddChild(s.body.get());
        if (!w->Create(false)) return false;
        s.window = std::move(w);
    } else if (kind == "framed") {
        auto w = std::make_unique<FramedWindow>();
        w->SetBounds(60, 80, 320, 200);
        w->SetCaptionButtons(kCaptionButton0 | kCaptionPin | kCaptionClose);
        s.title->SetBounds(10, 10, 300, 24);
        s.body->SetBounds(10, 44, 300, 140);
        w->AddChild(s.title.get());
        w->AddChild(s.body.get());
        if (!w->Create(platform::kNoWindow)) return false;
        s.window = std::move(w);
    } else if (kind == "dialog") {
        auto w = std::make_unique<DialogWindow>();
        w->SetBounds(60, 60, 300, 160);
        s.title->SetBounds(12, 10, 276, 24);
        s.body->SetBounds(12, 44, 276, 100);
        w->AddChild(s.title.get());
        w->AddChild(s.body.get());
        if (!w->Create(platform::kNoWindow)) return false;
        // Needs the native handle, so it has to follow Create.
        platform::SetKeyboardFocus(w->Hwnd());
        s.window = std::move(w);
    } else if (kind == "main-player") {
        auto w = std::make_unique<MainPlayerWindow>();
        // Set before Open so that the window has the test track from its first tick.
        w->SetPlayerLinkForTesting(&gProbeTrack);
        if (!w->Open()) return false;
        // The test track's texts, as the hub's now-playing refresh gives them to the ticker.
        SetTickerTexts(u"Evening song", u"The Probes", u"Test Pressings");
        s.window = std::move(w);
    } else if (ProbeSceneBuilder build = FindProbeScene(kind)) {
        // Reached only when no built-in name matched, so a scene registered under a built-in name
        // would never be built.
        return build(s);
    } else {
        return false;
    }
    return true;
}

// kelvaro-probe render-window KIND OUT.png: a sample window of the kind (gui, docking, framed,
// dialog), or the main player window playing a test track (main-player), on the fake desktop,
// opened fully and hovered, composed with its frame and shadow windows over a plain desktop
// colour.
int RunRenderWindow(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return ProbeFail("usage: render-window gui|docking|framed|dialog|main-player|" + ProbeSceneKinds() + " OUT.png");
    // Qt reads this variable when the application object is created, so it must be set first. The
    // final 0 keeps a value the caller has already set.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!platform::EnsureGuiApplication()) return ProbeFail("no display platform for the fonts");
    platform::SetClockForTesting([] { return gProbeClock; });
    platform::SetMonitorsForTesting(std::vector<platform::ScreenRect>{{0, 0, 1920, 1080}});
    platform::UseFakeWindowsForTesting(true);
    Gui::Start();
    int result = 0;
    {
        // The inner scope ends the scene's windows and widgets while the fake window layer and the
        // GUI loop are still up.
        Scene scene;
        if (!Build(args[0], scene)) {
            // The failure is stored, not returned, so that the teardown below still runs.
            result = ProbeFail("unknown kind or no window: " + args[0]);
        } else {
            Run(16);
            if (scene.settle) {
                // Runs after the first 16 ticks, when the window is open, and gets 16 more for its
                // own effects.
                scene.settle();
                Run(16);
            }
            // Hover the window so that its hover look (glow, caption buttons) shows.
            const Rect r = scene.window->GetRect();
            // Without a point from the scene, the pointer goes to the middle of the window, or for
            // a framed one 10 pixels above its rect: 60, 80, 320, 200 gives 220, 70.
            if (scene.hoverSet)
                platform::FakeMouseMove(scene.hoverX, scene.hoverY);
            else
                platform::FakeMouseMove(r.x + r.w / 2, args[0] == "framed" ? r.y - 10 : r.y + r.h / 2);
            Run(16);
            // Leaves 50 pixels at the left, right and bottom and 60 on top for frame and shadow,
            // so a 320 by 200 window gives a 420 by 310 picture before the extras.
            const platform::ScreenRect area{r.x - 50, r.y - 60, r.w + 100 + scene.extraRight,
                                            r.h + 110 + scene.extraBottom};
            const std::uint32_t desktop = 0xFF3A6EA5u;
            const std::vector<std::uint32_t> pixels = platform::FakeComposeDesktop(area, desktop);
            if (!platform::WritePngFile(args[1], pixels.data(), area.w, area.h)) {
                result = ProbeFail("cannot write " + args[1]);
            } else {
                Json::Value out(Json::objectValue);
                out["kind"] = args[0];
                out["width"] = area.w;
                out["height"] = area.h;
                // Counted before Destroy, while the scene's windows still exist.
                out["native_windows"] = static_cast<int>(platform::FakeStackingOrder().size());
                Json::StreamWriterBuilder builder;
                builder["indentation"] = "";
                std::cout << Json::writeString(builder, out) << "\n";
            }
            scene.window->Destroy();
        }
    }
    platform::UseFakeWindowsForTesting(false);
    Gui::Shutdown();
    platform::SetClockForTesting({});
    platform::ShutdownGuiApplication();
    return result;
}

const ProbeCommandRegistration kRegistration("render-window", "gui|docking|framed|dialog|main-player|CONTROL OUT.png",
                                             RunRenderWindow);

}  // namespace

// A second registration of the same kind replaces the first.
ProbeSceneRegistration::ProbeSceneRegistration(const char* kind, ProbeSceneBuilder build) { SceneBuilders()[kind] = build; }

// Uses find because operator[] would insert a null builder, which ProbeSceneKinds would then list.
ProbeSceneBuilder FindProbeScene(const std::string& kind) {
    const auto found = SceneBuilders().find(kind);
    return found == SceneBuilders().end() ? nullptr : found->second;
}

// The map keeps its keys sorted, so combo and edit give "combo|edit" whatever order they
// registered in.
std::string ProbeSceneKinds() {
    std::string kinds;
    for (const auto& [kind, build] : SceneBuilders()) kinds += (kinds.empty() ? "" : "|") + kind;
    return kinds;
}

// Lets a scene's settle step run extra ticks on the same fake clock.
void RunProbeTicks(int ticks) { Run(ticks); }
