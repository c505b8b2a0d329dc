#pragma once

#include <cstdint>

#include "gui/elements/GuiContainer.h"
#include "gui/surface/Surface.h"

// Scroll bar, seek bar and slider in one: a straight track with a round knob (the thumb) that is
// dragged, clicked into place or set by the program. The value lies in minimum .. maximum; the
// displayed value follows it on the tick so that views scroll softly. Thumb and value
// conversions run in 64 bits (a one-hour range in milliseconds times a pixel count does not fit
// in 32). Reports through the parent's OnScroll. A member of its owner; UI thread only.
class ScrollBar : public GuiWidget {
public:
    // How the track image is drawn.
    enum TrackStyle : std::int32_t {
        kTrackSoft = 0,   // a faint filled line with a dark rim (list views)
        kTrackRing = 1,   // a thin ring (equaliser bands)
        kTrackBand = 4,   // a plain band (the player's seek bar)
    };
    // How the knob image is drawn.
    enum KnobShape : std::int32_t {
        kKnobGlowDisc = 0,  // a solid disc with a glow around it
        kKnobSoftDisc = 2,  // a translucent disc
    };

    ScrollBar() = default;
    ~ScrollBar() override;

    // Before Create (the images are built there; Create keeps thickness and track width within
    // 1..512 and the knob within the thickness).
    void SetThickness(std::int32_t px) { thickness_ = px; }
    void SetTrackWidth(std::int32_t px) { trackWidth_ = px; }
    void SetKnobSize(std::int32_t px) { knobSize_ = px; }

    // Stores orientation and styles, makes the bar exactly `thickness` across keeping its centre,
    // builds the images, appends to the parent and joins the tick. Set the bounds first.
    void Create(bool horizontal, std::int32_t trackStyle, GuiContainer* parent, std::int32_t knobShape = kKnobGlowDisc,
                bool tinted = true);
    // Press and drag cleared, value and displayed value = minimum, detached.
    void Destroy();

    // Maximum = the larger, minimum = the smaller; the value is clamped again (notifying), and
    // ValueChanged runs once more when the range changed.
    void SetRange(std::int32_t a, std::int32_t b);
    // Ignored while disabled. Clamped into the range; ValueChanged when it changed and notify is
    // set; the thumb is placed for it.
    void SetValue(std::int32_t value, bool notify = true);
    // SetValue (notifying) unless the user holds the thumb or the track.
    void SetValueUnlessDragging(std::int32_t value);
    // SetValue (0) and displayed value 0 at once.
    void Reset();
    // Clamped to 0 .. track length - thickness; pulls the thumb back when it would reach past
    // the end.
    void SetThumbLength(std::int32_t px);
    // Thumb length = viewSize * (track length - thickness) / contentSize - 1; 0 when a size is 0
    // or less.
    void SetProportion(std::int32_t contentSize, std::int32_t viewSize);
    // Clamped to 0 .. thumb travel; the value follows (ValueChanged when it changed).
    void SetThumbPos(std::int32_t px);

    std::int32_t Value() const { return value_; }
    std::int32_t Maximum() const { return maximum_; }
    std::int32_t Minimum() const { return minimum_; }
    std::int32_t DisplayedValue() const { return displayed_; }
    std::int32_t ThumbPos() const { return thumbPos_; }
    std::int32_t ThumbLength() const { return thumbLength_; }
    std::int32_t Thickness() const { return thickness_; }
    // The bar's width when horizontal, else its height.
    std::int32_t TrackLength() const;
    // max(0, track length - thumb length - thickness).
    std::int32_t ThumbTravel() const;
    // The thumb is being dragged or a press on the track is held.
    bool IsDragging() const { return dragging_ || trackPressed_; }
    bool IsHorizontal() const { return horizontal_; }
    bool IsOverThumb() const { return overThumb_; }
    std::uint8_t TrackAlpha() const { return trackAlpha_; }
    std::uint8_t KnobAlpha() const { return knobAlpha_; }
    const Surface& TrackImage() const { return trackImage_; }
    const Surface& KnobImage() const { return knobImage_; }

    void OnSize() override;
    void Tick(bool force) override;
    void Paint() override;
    void PaintAlpha() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;
    void LButtonUp() override;

    // The user placed the thumb: at once after a press on the track, and at the end of a drag
    // (the seek bar seeks here, once per drag). Nothing here.
    virtual void UserPositionSet() {}
    // The parent's OnScroll with this bar.
    virtual void ValueChanged();
    // The displayed value moved one tick step. Nothing here.
    virtual void DisplayValueChanged() {}

    // Draws the track and knob images for the current sizes and styles (Create does it).
    void BuildSkin();

private:
    // The position along the length axis of a point in bar coordinates.
    std::int32_t Along(std::int32_t x, std::int32_t y) const { return horizontal_ ? x : y; }
    std::int32_t Across(std::int32_t x, std::int32_t y) const { return horizontal_ ? y : x; }
    void PlaceThumb();

    bool horizontal_ = false;
    std::int32_t trackStyle_ = kTrackSoft;
    std::int32_t knobShape_ = kKnobGlowDisc;
    std::int32_t thickness_ = 21;
    std::int32_t trackWidth_ = 7;
    std::int32_t knobSize_ = 15;
    std::int32_t value_ = 0;
    std::int32_t maximum_ = 100;
    std::int32_t minimum_ = 0;
    std::int32_t displayed_ = 0;
    std::int32_t thumbLength_ = 0;
    std::int32_t thumbPos_ = 0;
    std::int32_t dragOffset_ = 0;
    bool trackPressed_ = false;
    bool overThumb_ = false;
    bool dragging_ = false;
    std::uint8_t trackAlpha_ = 128;
    std::uint8_t knobAlpha_ = 255;
    bool tinted_ = true;
    Surface trackImage_;
    Surface knobImage_;
};
