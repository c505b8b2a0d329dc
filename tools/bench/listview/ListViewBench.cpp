// bench-listview: what a list view over 100,000 local entries with Chinese titles costs per frame.
//
// On the fake desktop with the real text renderer: a view 600 px high with 21 px rows.
//   repaint  - one full repaint of the view (background, the visible rows' text, selection and
//              hover fills, the scroll bar) into the window's buffer, and its present;
//   scroll   - one tick of a soft scroll (the displayed offset steps and the view repaints);
//   filter   - one keystroke of the search filter: the filtered copy emptied and filled with the
//              entries whose titles match the typed pinyin initials, shown and repainted (the
//              keystrokes "z", "zj" and "zjl"; the last finds 周杰伦).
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

namespace {

constexpr int kEntries = 100000;
constexpr std::int32_t kRowHeight = 21;
constexpr std::int32_t kViewHeight = 600;

std::uint64_t gClock = 1000;

// Common surnames, given-name characters and words of song titles.
const std::u16string kSurnames =
    u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任"
    u"沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔"
    u"向汤常温康施文牛樊葛邢安齐易乔伍庞颜倪庄聂章鲁岳翟殷詹申欧耿关兰焦俞左柳甘祝包宁尚符舒阮柯纪梅童凌毕";
const std::u16string kGiven =
    u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉萍红娥玲芬燕彬鹏辉斌宇浩凯健俊帆帅旭宁龙林欣怡佳"
    u"雨晨阳子轩涵琪瑶博文思雪梦雅婷嘉琳晓丹飞鑫磊波亮成康星光天宏志海山峰云松川";
const std::vector<std::u16string> kWords = {
    u"晴天",         u"七里香", u"稻香",     u"青花瓷",     u"夜曲",     u"童话",     u"后来",     u"十年",
    u"小幸运",       u"月光",   u"告白",     u"气球",       u"彩虹",     u"借口",     u"安静",     u"简单爱",
    u"星晴",         u"暗号",   u"花海",     u"听妈妈的话", u"蒲公英",   u"约定",     u"红豆",     u"传奇",
    u"匆匆",         u"那些年", u"平凡之路", u"夜空",       u"海阔天空", u"光辉岁月", u"遥远的她", u"朋友",
    u"当爱已成往事", u"甜蜜蜜", u"小城故事", u"在水一方",   u"千千阙歌", u"飘雪",     u"追梦人",   u"恋曲",
    u"Love Song",    u"Summer", u"Rain",     u"Moonlight",  u"Blue",     u"Tonight",  u"Dream",    u"Home",
    u"Forever",      u"Hello",
};

std::vector<LocalTrack> MakeEntries() {
    std::mt19937 random(17);
    std::vector<LocalTrack> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        LocalTrack track;
        std::u16string artist;
        if (i % 500 == 7) {
            artist = u"周杰伦";
        } else {
            artist += kSurnames[random() % kSurnames.size()];
            artist += kGiven[random() % kGiven.size()];
            if (random() % 2) artist += kGiven[random() % kGiven.size()];
        }
        std::u16string title = kWords[random() % kWords.size()];
        if (random() % 3 == 0) title += u" " + kWords[random() % kWords.size()];
        track.tags.title = artist + u" - " + title;
        track.tags.artist = artist;
        std::string number = std::to_string(i);
        track.fileName = u"/music/library/" + std::u16string(number.begin(), number.end()) + u".flac";
        entries.push_back(std::move(track));
    }
    return entries;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double TimeMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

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
            const std::vector<LocalTrack> entries = MakeEntries();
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
            view.SetFiltered(false);
            view.FilteredCopy().Clear();
        }

        out["entries"] = list->Size();
        out["view_height_px"] = kViewHeight;
        out["repaint_ms"] = Median(repaint);
        out["scroll_step_ms"] = Median(scroll);
        out["filter_z_ms"] = Median(keystroke[0]);
        out["filter_zj_ms"] = Median(keystroke[1]);
        out["filter_zjl_ms"] = Median(keystroke[2]);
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
