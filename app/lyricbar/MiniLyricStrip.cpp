#include "app/lyricbar/MiniLyricStrip.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/Theme.h"
#include "online/lyrics/LyricView.h"

MiniLyricStrip::~MiniLyricStrip() { Destroy(); }

void MiniLyricStrip::Create(GuiContainer* parent, LyricView* lyrics) {
    Destroy();
    lyrics_ = lyrics;
    if (parent) parent->AddChild(this);
}

void MiniLyricStrip::Destroy() {
    Detach();
    strip_.Free();
}

void MiniLyricStrip::DrawLyrics() {
    if (!lyrics_) return;
    // The view is shared with the lyric panel, which draws in colours of its own.
    lyrics_->highlightColor = kHighlightColor & 0x00FFFFFFu;
    lyrics_->normalColor = kNormalColor & 0x00FFFFFFu;
    lyrics_->DrawHorizontal(strip_, 0, 0, w_, h_);
}

void MiniLyricStrip::BuildStrip() {
    if (w_ <= 0 || h_ <= 0) {
        strip_.Free();
        return;
    }
    if (strip_.Width() != w_ || strip_.Height() != h_) {
        strip_.Free();
        if (!strip_.Create(w_, h_, true)) return;
    }
    strip_.MakeGdiBacked();
    // 1. Light text on black: what the glow is grown from.
    strip_.SetClipRect(0, 0, w_, h_);
    strip_.Fill(0xFF000000u);
    DrawLyrics();
    // 2. The row fades out at both ends instead of being cut.
    strip_.SetClipRect(0, 0, w_, h_);
    const std::int32_t fade = w_ < 2 * kEndFade ? w_ / 2 : kEndFade;
    strip_.FillGradient(0xFF000000u, 0x00000000u, 0, 0, fade, h_, false);
    strip_.FillGradient(0x00000000u, 0xFF000000u, w_ - fade, 0, fade, h_, false);
    // 3.
    BuildGlowMask(strip_, glow_);
    // 4. The text again over a darkened border colour, so the glow around it has that colour.
    const std::uint32_t border = Theme::BorderColor();
    const std::uint32_t g = 0x80u - (border >> 24) / 4;
    strip_.SetClipRect(0, 0, w_, h_);
    strip_.Fill(0xFF000000u | ColorSub(border, g * 0x010101u));
    DrawLyrics();
    // 5.
    strip_.SetClipRect(0, 0, w_, h_);
    strip_.SetAlphaFromMask(glow_);
}

void MiniLyricStrip::Paint() {
    if (stripAlpha_ == 0) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    BuildStrip();
    if (strip_.IsEmpty()) return;
    const Rect abs = AbsoluteRect();
    ClipScope clip(*canvas, abs);
    if (!clip.active()) return;
    canvas->DrawSurfaceAlpha(strip_, abs.x, abs.y, stripAlpha_);
}

void MiniLyricStrip::PaintAlpha() {
    if (stripAlpha_ == 0 || strip_.IsEmpty()) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    ClipScope clip(*canvas, abs);
    if (!clip.active()) return;
    canvas->UnionAlphaMask(glow_, abs.x, abs.y, stripAlpha_);
}
