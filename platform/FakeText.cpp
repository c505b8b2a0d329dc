/*
 * Stands in for real text rendering with fonts that measure by simple arithmetic and log their
 * draws instead of painting. UseFakeTextForTesting sets the switch and the missing families and
 * empties the log, CreateFakeFont hands out fonts, and TakeFakeTextDrawsForTesting collects what
 * they drew. All fonts share one unlocked state.
 */
#include "platform/FakeText.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

struct FakeState {
    bool on = false;
    std::vector<std::string> missing;
    std::vector<FakeTextDraw> draws;
};

// Set by tests, used on the UI thread only.
FakeState& State() {
    static FakeState state;
    return state;
}

class FakeFont final : public Font {
public:
    FakeFont(float pixelSize, bool bold) : pixelSize_(pixelSize), bold_(bold) {}

    float PixelSize() const override { return pixelSize_; }
    bool IsBold() const override { return bold_; }

    // Breaks only at line feeds, never to fit a width. At size 16, three Latin letters, a line
    // feed and one CJK character give w = max(24, 16) = 24 and h = 2 * 16 * 5 / 4 = 40.
    TextBox Measure(std::u16string_view text, float x, float y, int, const TextFormat&) const override {
        TextBox box{x, y, 0, 0};
        if (text.empty()) return box;
        float line = 0;
        int lines = 1;
        for (const char16_t c : text) {
            if (c == u'\n') {
                box.w = std::max(box.w, line);
                line = 0;
                ++lines;
            } else if (c != u'\r') {
                line += c < 0x1100 ? pixelSize_ / 2 : pixelSize_;
            }
        }
        // The last line has no line feed to close it.
        box.w = std::max(box.w, line);
        box.h = static_cast<float>(lines) * pixelSize_ * 5 / 4;
        return box;
    }

    void Draw(const TextPixels&, const TextClip& clip, std::u16string_view text, const TextBox& box,
              std::uint32_t argb, int, const TextFormat&) const override {
        // Text is copied, since the view may not outlive the call.
        State().draws.push_back({std::u16string(text), box, clip, argb, pixelSize_, bold_});
    }

private:
    float pixelSize_;
    bool bold_;
};

}  // namespace

bool IsFakeTextOn() { return State().on; }

bool FakeHasFamily(std::string_view family) {
    return !family.empty() &&
           std::find(State().missing.begin(), State().missing.end(), family) == State().missing.end();
}

std::unique_ptr<Font> CreateFakeFont(std::string_view family, float pixelSize, bool bold) {
    // Written as a negation so that NaN is refused too.
    if (!FakeHasFamily(family) || !(pixelSize > 0)) return nullptr;
    return std::make_unique<FakeFont>(pixelSize, bold);
}

void UseFakeTextForTesting(bool on, std::vector<std::string> missingFamilies) {
    State().on = on;
    State().missing = std::move(missingFamilies);
    State().draws.clear();
}

// Leaves the log empty, so each call returns only the draws since the previous one.
std::vector<FakeTextDraw> TakeFakeTextDrawsForTesting() { return std::exchange(State().draws, {}); }

}  // namespace platform
