/*
 * Shows and changes the basic settings, which live in gSettings rather than in the page. A click
 * flips a value or hands the work to Links(), and Draw reads the state back through IsItemOn. The
 * output device takes another path: CreateControls fills the combo box from outputItems_, and a
 * choice returns through SelectionChanged to OnOutputChosen, where the box index also indexes
 * outputItems_.
 */
#include "app/options/BasicPage.h"

#include "app/options/OptionsLinks.h"
#include "app/options/OptionsWindow.h"
#include "core/settings/Settings.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/Theme.h"

namespace {

// Indexed by Item, so the order must follow that enum, as kSwitches does.
constexpr std::u16string_view kLabels[BasicPage::kItemCount] = {
    u"启动时自动播放", u"从上次中断位置继续", u"显示任务栏窗体", u"窗体始终置顶",
    u"添加文件夹时忽略压缩文件 (提高添加速度)", u"设置用户配置数据及歌词图片缓存保存位置"};

}  // namespace

bool BasicPage::IsItemEnabled(std::int32_t item) {
    return item != kContinueLastBreak || gSettings.autoPlayWhenStart;
}

bool BasicPage::IsItemOn(std::int32_t item) {
    switch (item) {
        case kAutoPlay: return gSettings.autoPlayWhenStart;
        case kContinueLastBreak: return gSettings.continueLastBreak;
        case kTaskbarWindow: return gSettings.taskbarWindow;
        case kTopmost: return gSettings.topmost;
        // Shown inverted: on means archives are left out of folder scans.
        case kSkipArchives: return !gSettings.folderScanPackage;
        default: return false;
    }
}

std::int32_t BasicPage::HitTest(std::int32_t x, std::int32_t y) const {
    for (std::int32_t i = 0; i < kItemCount; ++i) {
        // A disabled item is reported as a miss, the same as empty space.
        if (kSwitches[static_cast<std::size_t>(i)].Contains(x, y)) return IsItemEnabled(i) ? i : -1;
    }
    return -1;
}

void BasicPage::Click(std::int32_t item) {
    OptionsWindow& window = GetOptionsWindow();
    switch (item) {
        case kAutoPlay:
            gSettings.autoPlayWhenStart = !gSettings.autoPlayWhenStart;
            break;
        case kContinueLastBreak:
            // Tested here too, so that a Click that did not come through HitTest still keeps the
            // rule of IsItemEnabled.
            if (gSettings.autoPlayWhenStart) gSettings.continueLastBreak = !gSettings.continueLastBreak;
            break;
        case kTaskbarWindow:
            // Flipped before the main window is recreated, so that the new value is in place by
            // then.
            gSettings.taskbarWindow = !gSettings.taskbarWindow;
            Links().recreateMainWindow();
            window.BringToTop();
            break;
        case kTopmost:
            // Only the wanted state is passed on and gSettings is not written here; the switch
            // shows the change once gSettings.topmost has it.
            Links().setWindowsTopmost(!gSettings.topmost);
            window.BringToTop();
            break;
        case kSkipArchives:
            gSettings.folderScanPackage = !gSettings.folderScanPackage;
            break;
        case kStorageButton:
            Links().runStorageLocationDialog();
            window.BringToTop();
            break;
        default:
            break;
    }
}

void BasicPage::Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) {
    for (std::int32_t i = 0; i < kItemCount; ++i) {
        const OptionSwitch& s = kSwitches[static_cast<std::size_t>(i)];
        const bool hovered = hoveredItem_ == i;
        // The storage item is a plain button with no on state; IsItemOn gives false for it.
        if (i == kStorageButton)
            DrawOptionButton(canvas, ox, oy, s, kLabels[i], true, hovered);
        else
            DrawOptionSwitch(canvas, ox, oy, s, kLabels[i], IsItemOn(i), IsItemEnabled(i), hovered);
    }
    canvas.SetColor(OptionHelpColor());
    const Rect label{ox + kOutputLabel.x, oy + kOutputLabel.y, kOutputLabel.w, kOutputLabel.h};
    DrawCentredLine(canvas, u"输出设备", label);
}

void BasicPage::CreateControls() {
    outputItems_ = ListOutputDeviceItems();
    outputBox_.SetBounds(kOutputBox.x, kOutputBox.y, kOutputBox.w, kOutputBox.h);
    outputBox_.Create(this);
    outputBox_.SetCaption(u"输出设备");
    outputBox_.ClearItems();
    // Added in the order of outputItems_, which OnOutputChosen relies on to map an index back to
    // its device.
    for (const OutputDeviceItem& item : outputItems_) outputBox_.AddItem(item.label);
    outputBox_.filling = true;
    if (!outputItems_.empty()) outputBox_.Select(FindChosenOutputItem(outputItems_));
    outputBox_.filling = false;
}

void BasicPage::DestroyControls() { outputBox_.Detach(); }

void BasicPage::OnOutputChosen(std::int32_t index) {
    // Turns away a negative index and anything past the end, so an empty list accepts no choice.
    if (index < 0 || static_cast<std::size_t>(index) >= outputItems_.size()) return;
    ChooseOutputDeviceItem(outputItems_[static_cast<std::size_t>(index)]);
    Changed();
}

void BasicPage::OutputCombo::SelectionChanged(std::int32_t index) {
    if (!filling) page_.OnOutputChosen(index);
}
