#include <memory>
#include <string_view>

#include "gui/elements/GuiWidget.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/DialogWindow.h"
#include "gui/windows/GuiWindow.h"
#include "online/lyrics/LyricView.h"
#include "tools/probe/ProbeScenes.h"

namespace {

constexpr std::u16string_view kLrc =
    u"[ti:月光]\n[ar:示例歌手]\n"
    u"[00:01.00]月光洒在窗前\n"
    u"[00:05.00]我在等一个人回来 waiting for you\n"
    u"[00:09.50]风吹过城市的夜晚\n"
    u"[00:14.00]这一句歌词很长很长需要在歌词面板里折成两行才能放得下\n"
    u"[00:20.00]Every night I dream of you\n"
    u"[00:25.00]星星也在眨眼\n"
    u"[00:29.00]\n"
    u"[00:31.00]明天会更好\n";

// Loads the sample the way a load does: under the document's lock, line by line, then sorted.
void LoadSample(LyricView& view) {
    view.Reset();
    ByteLockGuard guard(view.lock);
    std::u16string_view rest = kLrc;
    while (!rest.empty()) {
        const std::size_t end = rest.find(u'\n');
        view.ParseLine(rest.substr(0, end));
        rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end + 1);
    }
    view.SortLines();
}

// A panel showing one layout of its own lyric view at a fixed playing position, updated on every
// tick as the windows update theirs, so that the slide has settled when the picture is taken.
class LyricPanel : public GuiWidget {
public:
    LyricPanel(bool horizontal, std::int32_t positionMs) : horizontal_(horizontal), position_(positionMs) {
        LoadSample(view_);
        view_.normalColor = 0xB0B8C8;
        view_.highlightColor = 0xFFC040;
    }
    void Tick(bool) override {
        // Creeping forward a millisecond a tick lets the slide run to its end.
        ++position_;
        const bool repaint =
            horizontal_ ? view_.UpdateHorizontalPosition(position_) : view_.UpdatePosition(position_);
        if (repaint) Redraw();
    }
    void Paint() override {
        GuiWindow* window = TopWindow();
        if (!window) return;
        Canvas& canvas = window->BackBuffer(false);
        const Rect r = AbsoluteRect();
        canvas.SetColor(0xFF202428u);
        canvas.FillRect(r.x, r.y, r.w, r.h);
        if (horizontal_) {
            view_.DrawHorizontal(canvas, r.x, r.y, r.w, r.h);
        } else {
            view_.DrawVertical(canvas, r.x, r.y, r.w, r.h, 255);
        }
    }

private:
    LyricView view_;
    bool horizontal_;
    std::int32_t position_;
};

// The lyric panel's vertical layout with the long current line wrapped, and below it the mini
// lyric bar's row half way through a line.
bool BuildLyricsScene(ProbeScene& scene) {
    auto window = std::make_unique<DialogWindow>();
    window->SetBounds(60, 60, 300, 270);
    if (!window->Create(platform::kNoWindow)) return false;
    auto vertical = std::make_unique<LyricPanel>(false, 15000);
    vertical->SetBounds(12, 12, 276, 200);
    window->AddChild(vertical.get());
    Gui::AddTickListener(vertical.get());
    auto horizontal = std::make_unique<LyricPanel>(true, 7000);
    horizontal->SetBounds(12, 226, 276, 30);
    window->AddChild(horizontal.get());
    Gui::AddTickListener(horizontal.get());
    scene.window = std::move(window);
    scene.parts.push_back(std::move(vertical));
    scene.parts.push_back(std::move(horizontal));
    return true;
}

const ProbeSceneRegistration kLyrics("lyrics", BuildLyricsScene);

}  // namespace
