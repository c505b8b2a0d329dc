#include <array>
#include <string_view>

#include "app/equalizer/EqualizerWindow.h"
#include "app/equalizer/TinyText.h"
#include "engine/eq/EqSettings.h"
#include "gui/toolkit/Theme.h"

namespace {

constexpr std::array<std::u16string_view, kEqBandCount> kBandLabels = {u"32", u"64", u"125", u"250", u"500",
                                                                       u"1K", u"2K", u"4K",  u"8K",  u"16K"};
// The scale beside each slider: its ends and middle (+12, 0, -12 dB) longer than the steps between.
struct ScaleTick {
    std::int32_t y;
    std::int32_t length;
};
constexpr std::array<ScaleTick, 7> kScale = {{{13, 3}, {22, 2}, {31, 2}, {40, 5}, {49, 2}, {58, 2}, {67, 3}}};
constexpr std::uint32_t kClipColor = 0xFF2010;
// A hovered slider's labels are brighter by this much alpha.
constexpr std::uint32_t kHoverBoost = 0x3F;

std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

// Drawn under the sliders: the scale, the labels and the meter, whose line rises inside the
// preamp's ring track. Positions are taken from the sliders as they stand (each bar narrowed
// itself to its thickness around the laid-out rectangle).
void EqualizerWindow::PaintBackground(bool partial) {
    FramedWindow::PaintBackground(partial);
    Canvas& b = BackBuffer(false);
    const bool on = IsEqEnabled();
    const std::uint32_t text = Theme::TextColor(false, false);
    const std::uint32_t labelAlpha = on ? 0xC0 : 0x30;

    b.SetColor(WithAlpha(text, on ? 0x80 : 0x20));
    for (std::int32_t i = 0; i <= kPreampIndex; ++i) {
        const std::int32_t x = Slider(i).GetX() + 13;
        for (const ScaleTick& tick : kScale) b.DrawHLine(x, x + tick.length - 1, tick.y);
    }

    const std::int32_t preampX = Slider(kPreampIndex).GetX();
    const std::int32_t bottom = Slider(0).GetY() + Slider(0).GetHeight();
    const auto labelColor = [&](std::int32_t index) {
        const bool hot = Slider(index).IsHovered();
        b.SetColor(WithAlpha(text, labelAlpha + (hot ? kHoverBoost : 0)));
    };
    labelColor(kPreampIndex);
    DrawTinyText(u"+12dB", b, preampX + 24, 11);
    DrawTinyText(u"0dB", b, preampX + 31, 38);
    DrawTinyText(u"-12dB", b, preampX + 24, 65);
    DrawTinyPreampLabel(b, preampX - 5, bottom);
    for (std::int32_t band = 0; band < kEqBandCount; ++band) {
        labelColor(band);
        DrawTinyText(kBandLabels[static_cast<std::size_t>(band)], b, Slider(band).GetX() + 5, bottom);
    }

    if (!on) return;
    if (level_ > 0) {
        b.SetColor(WithAlpha(text, 0x80));
        b.DrawVLine(preampX + 8, 64 - level_, 63);
    }
    if (clipHold_ > 0) {
        b.SetColor(WithAlpha(kClipColor, static_cast<std::uint32_t>(6 * clipHold_)));
        b.FillRect(preampX + 7, 62 - level_, 3, level_ + 2);
    }
}
