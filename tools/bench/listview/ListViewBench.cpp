// bench-listview: what a list view over 100,000 local entries with Chinese titles costs per frame.
//
// On the fake desktop with the real text renderer: a view 600 px high with 21 px rows.
//   repaint  - one full repaint of the view (background, the visible rows' text, selection and
//              hover fills, the scroll bar) into the window's buffer, and its present;
//   scroll   - one tick of a soft scroll (the displayed offset steps and the view repaints);
//   filter   - one keystroke of the search filter: the filtered copy emptied and filled with the
//              entries whose titles match the typed pinyin initials, shown and repainted (the
//              keystrokes "z", "zj" and "zjl"; the last finds 周杰伦), the search emptied between
//              rounds as the track views empty it; and "z" as the first search after the list is
//              shown, when the copy has no storage of earlier matches to fill.
// Prints one JSON line of medians in milliseconds (tools/bench/listview/run.py runs it in rounds).
//
//   bench-listview [repeats]

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/lists/ListFilter.h"
#include "app/lists/PlainRowPainter.h"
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
constexpr std::int32_t kRowHeight = 21;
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
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!platform::EnsureGuiApplication()) {
        std::fprintf(stderr, "bench-listview: no display platform for the fonts\n");
        return 1;
    }
    platform::SetClockForTesting([] { return gClock; });
    platform::SetMonitorsForTesting(std::vector<platform::ScreenRect>{{0, 0, 1920, 1080}});
    platform::UseFakeWindowsForTesting(true);
    Gui::Start();
    Json::Value out(Json::objectValue);
    {
        auto list = std::make_shared<LocalList>();
        {
            const std::vector<LocalTrack> entries = bench::MakeBenchEntries(kEntries);
            for (const LocalTrack& entry : entries) list->Add(entry, false);
        }
        GuiWindow window;
        window.SetBounds(40, 40, 420, kViewHeight + 20);
        PlainListView<LocalList> view;
        view.SetBounds(10, 10, 400, kViewHeight);
        view.Create(&window, kRowHeight, true);
        view.BindList(list);
        if (!window.Create(platform::kNoWindow, false, kCreatePopup)) {
            std::fprintf(stderr, "bench-listview: no window\n");
            return 1;
        }
        RunTicks(16);
        // Halfway down, with a few rows selected and one hovered.
        view.CenterOn(kEntries / 2);
        RunTicks(200);
        list->Select(kEntries / 2);
        list->AddToSelection(kEntries / 2 + 2);
        window.WindowMouseMove(200, 10 + 5 * kRowHeight + 8);
        RunTicks(4);

        std::vector<double> repaint;
        for (int i = 0; i < repeats; ++i) repaint.push_back(TimeMs([&] { view.Redraw(); }));

        // Soft scrolling one row at a time: every tick that moves the offset.
        std::vector<double> scroll;
        while (static_cast<int>(scroll.size()) < repeats) {
            view.ScrollBarControl().SetValue(view.ScrollBarControl().Value() + kRowHeight, true);
            for (int guard = 0; guard < 40 && view.ScrollOffset() != view.ScrollBarControl().Value();
                 ++guard) {
                gClock += Gui::kTickIntervalMs + 1;
                scroll.push_back(TimeMs([] { Gui::Tick(false); }));
            }
        }

        std::vector<double> keystroke[3];
        int found[3] = {0, 0, 0};
        const char16_t* typed[3] = {u"z", u"zj", u"zjl"};
        for (int i = 0; i < std::max(repeats / 10, 3); ++i) {
            for (int k = 0; k < 3; ++k) {
                keystroke[k].push_back(TimeMs([&] {
                    found[k] = FillFilteredCopy(*list, view.FilteredCopy(), ListFilterKey(typed[k]));
                    view.SetFiltered(true);
                    view.Redraw();
                }));
            }
            // The search box emptied as the track views empty it: the copy's storage is kept for
            // the next search.
            view.SetFiltered(false);
            view.FilteredCopy().ClearForRefill();
        }
        // The first search after a list is shown: the copy has no storage yet.
        std::vector<double> firstSearch;
        for (int i = 0; i < std::max(repeats / 10, 3); ++i) {
            view.FilteredCopy().Clear();
            firstSearch.push_back(TimeMs([&] {
                FillFilteredCopy(*list, view.FilteredCopy(), ListFilterKey(typed[0]));
                view.SetFiltered(true);
                view.Redraw();
            }));
            view.SetFiltered(false);
        }

        out["entries"] = list->Size();
        out["view_height_px"] = kViewHeight;
        out["repaint_ms"] = Median(repaint);
        out["scroll_step_ms"] = Median(scroll);
        out["filter_z_ms"] = Median(keystroke[0]);
        out["filter_zj_ms"] = Median(keystroke[1]);
        out["filter_zjl_ms"] = Median(keystroke[2]);
        out["filter_z_first_ms"] = Median(firstSearch);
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
