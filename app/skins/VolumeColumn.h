#pragma once

#include <cstdint>

#include "gui/elements/GuiContainer.h"
#include "gui/surface/Surface.h"

// The volume as a column of rows (one row per pixel of height) with the percentage beside it:
// a press sets the level of the row under the mouse, a drag moves it one step per pixel (up is
// louder). The mini and main variants differ in shading and where the number stands. A member
// of its window object; UI thread only.
class VolumeColumn : public GuiWidget {
public:
    enum class Variant { kMini, kMain };

    ~VolumeColumn() override;

    // Destroy, append to the parent, join the tick, then Refresh. Set the bounds first.
    void Create(GuiContainer* parent, Variant variant);
    // Detached; not pressed.
    void Destroy();

    // From the player's volume (0 when muted, else (int)(volume * 100 + 0.1)); alpha and number
    // alpha 255; redraw. Run on the volume notification.
    void Refresh();
    // Clamped to 0..100; when it changed: stored, the number shows (alpha 192, held 20 ticks)
    // and ApplyVolume (v * 0.01).
    void SetValue(std::int32_t value);
    std::int32_t Value() const { return value_; }
    void SetTargetAlpha(std::uint8_t alpha) { targetAlpha_ = alpha; }
    std::uint8_t Alpha() const { return alpha_; }
    std::uint8_t NumberAlpha() const { return numberAlpha_; }
    bool IsPressed() const { return pressed_; }
    Variant GetVariant() const { return variant_; }

    void Tick(bool force) override;
    void Paint() override;
    void PaintAlpha() override;
    // Hovered within -3 <= x <= width and -2 <= y <= height + 1; while pressed, drags the level.
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool LButtonDown() override;
    void LButtonUp() override;

protected:
    // Sets the player's volume (SetVolume); tests and other owners may take it elsewhere.
    virtual void ApplyVolume(float volume);

private:
    // The 7 x 7 white disc whose rows make the column's curved ends (drawn once per column).
    void MakeDisc();
    // The disc row a column row takes.
    std::int32_t DiscRow(std::int32_t row) const;

    Variant variant_ = Variant::kMain;
    std::int32_t value_ = 0;
    std::int32_t pressValue_ = 0;
    std::int32_t pressY_ = 0;
    std::int32_t numberHold_ = 0;
    bool pressed_ = false;
    std::uint8_t alpha_ = 0;
    std::uint8_t targetAlpha_ = 0;
    std::uint8_t numberAlpha_ = 0;
    Surface disc_;
};
