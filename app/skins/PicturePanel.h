#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "gui/elements/GuiContainer.h"
#include "gui/surface/Surface.h"

// The pictures the panel shows (the now-playing pictures): their owner guards them with a lock
// of its own, which UsePicture holds while it calls `use`.
class PanelPictures {
public:
    virtual std::size_t PictureCount() = 0;
    // Runs use(picture) under the pictures' lock; false, without calling it, when there is no
    // picture at that index.
    virtual bool UsePicture(std::size_t index, const std::function<void(const Surface&)>& use) = 0;

protected:
    ~PanelPictures() = default;
};

// The main window's cover picture with a slideshow: a 25-tick blend after a track change (the
// picture zooming in), after a previous (the old picture shrinking away) and every 15 s onto the
// next picture. A member of its window object; UI thread only.
class PicturePanel : public GuiWidget {
public:
    // Transition kinds.
    static constexpr std::int32_t kAfterChange = 0;
    static constexpr std::int32_t kSlideshow = 1;
    static constexpr std::int32_t kAfterPrevious = 2;
    // 15 s of ticks between slides.
    static constexpr std::int32_t kSlideTicks = 375;

    ~PicturePanel() override;

    // Destroy, append to the parent, join the tick, make the two images and Refresh. Set the
    // bounds first.
    void Create(GuiContainer* parent);
    void Destroy();

    // Not owned; null = no pictures (the placeholder shows).
    void SetPictures(PanelPictures* pictures) { pictures_ = pictures; }
    // On a now-playing change: starts the blend onto the current picture, or onto the
    // placeholder when there is none.
    void Refresh();
    // On a track change: the same from the first picture.
    void RefreshFromFirst() {
        index_ = 0;
        Refresh();
    }
    // A picture shows (false: the placeholder, since the last refresh found none).
    bool ShowsPicture() const { return havePicture_; }
    // The window's strongest fade (hover, busy); above 71 it dims the picture.
    void SetWindowFade(std::uint8_t fade) { windowFade_ = fade; }

    std::int32_t TickCount() const { return count_; }
    std::size_t PictureIndex() const { return index_; }
    std::int32_t TransitionKind() const { return kind_; }
    const Surface& Shown() const { return shown_; }

    void Tick(bool force) override;
    void Paint() override;
    // The picture's shape in the window's alpha: opaque while it rests.
    void PaintAlpha() override;

private:
    // The alpha the shown image is drawn at: 192, less as the window's fade rises above 71; 255
    // while stopped.
    std::uint8_t PictureAlpha() const;
    // Paused (a duration is known and nothing plays): the image dimmed under the play glyph.
    bool ShowsPaused() const;
    // Steps the incoming image for tick count_ (count_ <= 24) from the picture.
    void StepIncoming(const Surface& picture);
    void MakePlaceholder();

    PanelPictures* pictures_ = nullptr;
    Surface shown_;
    Surface incoming_;
    Surface placeholder_;
    std::int32_t count_ = 0;
    std::size_t index_ = 0;
    std::int32_t kind_ = kAfterChange;
    std::uint8_t windowFade_ = 0;
    bool havePicture_ = false;
};
