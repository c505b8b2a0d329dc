// bench-trackview: what the music list window's local track view costs over 100,000 entries.
//
// On the fake desktop with the real text renderer: a LocalTrackView 600 px high (21 px rows, with
// title, artist and duration columns) in a window.
//   open     - the view given the list and the window's first paint after it (binding, scroll
//              range, the window's background, the visible rows with their texts, dots and
//              durations, the scroll bar);
//   repaint  - one full repaint of the view;
//   filter   - one keystroke in the search box: SetSearchText with "z", "zj", "zjl" in turn (the
//              filtered copy refilled from the whole list, shown and repainted; "zjl" finds 周杰伦);
//   clear    - the search box emptied: the whole list shown again and repainted.
// Prints one JSON line of medians in milliseconds (tools/bench/trackview/run.py runs it in rounds).
//
//   bench-trackview [repeats]

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/musiclist/LocalTrackView.h"
#include "core/settings/Settings.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/GuiWindow.h"
#include "library/lists/LocalList.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Monitors.h"
#include "platform/window/NativeWindowTesting.h"
#include "tools/bench/support/BenchLibrary.h"
#include "tools/bench/support/BenchTiming.h"

namespace {

constexpr int kEntries = 100000;
constexpr std::int32_t kViewHeight = 600;

std::uint64_t gClock = 1000;

void RunTicks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        gClock += Gui::kTickIntervalMs + 1;
        platform::PumpMessages();
        Gui::Tick(false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!platform::EnsureGuiApplication()) {
        std::fprintf(stderr, "bench-trackview: no display platform for the fonts\n");
        return 1;
    }
    platform::SetClockForTesting([] { return gClock; });
    platform::SetMonitorsForTesting(std::vector<platform::ScreenRect>{{0, 0, 1920, 1080}});
    platform::UseFakeWindowsForTesting(true);
    Gui::Start();
    gSettings.listShowArtist = true;
    gSettings.listShowDuration = true;
    Json::Value out(Json::objectValue);
    {
        auto list = std::make_shared<LocalList>();
        {
            std::vector<LocalTrack> entries = bench::MakeBenchEntries(kEntries);
            for (std::size_t i = 0; i < entries.size(); ++i)
                entries[i].tags.durationMs = static_cast<std::int32_t>(120000 + (i * 7919) % 240000);
            for (const LocalTrack& entry : entries) list->Add(entry, false);
        }
        GuiWindow window;
        window.SetBounds(40, 40, 420, kViewHeight + 20);
        if (!window.Create(platform::kNoWindow, false, kCreatePopup)) {
            std::fprintf(stderr, "bench-trackview: no window\n");
            return 1;
        }
        LocalTrackView view;
        view.Create(&window, Rect{10, 10, 400, kViewHeight});
        RunTicks(4);

        std::vector<double> open;
        for (int i = 0; i < repeats; ++i) {
            view.SetList(nullptr);
            open.push_back(TimeMs([&] {
                view.SetList(list);
                window.Paint();
            }));
        }
        // Halfway down, two rows selected, one hovered.
        view.CenterOn(kEntries / 2);
        RunTicks(200);
        list->Select(kEntries / 2);
        list->AddToSelection(kEntries / 2 + 2);
        window.WindowMouseMove(200, 10 + 5 * 21 + 8);
        RunTicks(4);

        std::vector<double> repaint;
        for (int i = 0; i < repeats; ++i) repaint.push_back(TimeMs([&] { view.Redraw(); }));

        std::vector<double> keystroke[3];
        std::vector<double> clear;
        int found[3] = {0, 0, 0};
        const char16_t* typed[3] = {u"z", u"zj", u"zjl"};
        for (int i = 0; i < std::max(repeats / 5, 3); ++i) {
            for (int k = 0; k < 3; ++k) {
                keystroke[k].push_back(TimeMs([&] {
                    view.SetSearchText(typed[k]);
                    view.Redraw();
                }));
                found[k] = view.ShownList()->Size();
            }
            clear.push_back(TimeMs([&] {
                view.SetSearchText(u"");
                view.Redraw();
            }));
        }

        out["entries"] = list->Size();
        out["view_height_px"] = kViewHeight;
        out["open_ms"] = Median(open);
        out["repaint_ms"] = Median(repaint);
        out["filter_z_ms"] = Median(keystroke[0]);
        out["filter_zj_ms"] = Median(keystroke[1]);
        out["filter_zjl_ms"] = Median(keystroke[2]);
        out["clear_ms"] = Median(clear);
        out["found_z"] = found[0];
        out["found_zj"] = found[1];
        out["found_zjl"] = found[2];
        view.Detach();
        window.Destroy();
    }
    platform::UseFakeWindowsForTesting(false);
    Gui::Shutdown();
    platform::SetClockForTesting({});
    platform::ShutdownGuiApplication();
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    std::cout << Json::writeString(builder, out) << "\n";
    return 0;
}
