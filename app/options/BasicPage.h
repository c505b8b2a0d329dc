#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/options/OptionSwitch.h"
#include "app/options/OptionsPage.h"
#include "app/options/OutputDeviceChoice.h"
#include "gui/controls/ComboBox.h"

// Page 0, "基本设置": start-up playback, the taskbar button, topmost, the archive scan, the output
// device and the button that opens the storage location dialog. Every change takes effect at once.
class BasicPage : public OptionsPage {
public:
    enum Item : std::int32_t {
        kAutoPlay = 0,
        kContinueLastBreak,
        kTaskbarWindow,
        kTopmost,
        kSkipArchives,
        kStorageButton,
        kItemCount,
    };
    static constexpr std::array<OptionSwitch, kItemCount> kSwitches = {{
        {27, 20, 180, 0}, {212, 20, 160, 0}, {27, 45, 180, 1}, {27, 65, 180, 1}, {27, 90, 345, 2}, {27, 330, 345, 0}}};
    // The output device chooser, under its label.
    static constexpr Rect kOutputLabel{27, 118, 345, 19};
    static constexpr Rect kOutputBox{27, 140, 345, 19};

    // Whether the item reacts now (the resume switch only while start-up playback is on).
    static bool IsItemEnabled(std::int32_t item);
    static bool IsItemOn(std::int32_t item);

    std::int32_t HitTest(std::int32_t x, std::int32_t y) const override;
    void Click(std::int32_t item) override;
    void Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) override;
    void CreateControls() override;
    void DestroyControls() override;

    // The chooser and what it lists (tests).
    ComboBox& OutputBox() { return outputBox_; }
    const std::vector<OutputDeviceItem>& OutputItems() const { return outputItems_; }
    // A choice of the chooser: the device becomes the stored one and the player switches to it.
    void OnOutputChosen(std::int32_t index);

private:
    class OutputCombo : public ComboBox {
    public:
        explicit OutputCombo(BasicPage& page) : page_(page) {}
        void SelectionChanged(std::int32_t index) override;
        // Set while the page fills the box, so that showing the stored choice chooses nothing.
        bool filling = false;

    private:
        BasicPage& page_;
    };

    OutputCombo outputBox_{*this};
    std::vector<OutputDeviceItem> outputItems_;
};
