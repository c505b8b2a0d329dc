#include "app/options/OptionsWindow.h"

#include "app/hotkeys/KeyboardHook.h"
#include "app/hub/WindowOperations.h"
#include "core/settings/SettingsHooks.h"
#include "gui/toolkit/MonitorRects.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/Theme.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/WindowMessages.h"

namespace {

constexpr const char* kTitle = "配置";

void ApplyOptionsTab(const Settings& settings) {
    if (settings.optionTab) GetOptionsWindow().SetCurrentPage(*settings.optionTab);
}

void CollectOptionsTab(Settings& settings) { settings.optionTab = GetOptionsWindow().GetCurrentPage(); }

// The colours the colours page edits live in the theme; the file's values reach it as they are
// read and go back into the file from it. The body colour first: it sets the border's colour,
// which the stored border then overrides.
void ApplyThemeSettings(const Settings& settings) {
    Theme::SetBodyColor(settings.theme.colorBody);
    Theme::SetBorderColor(settings.theme.colorBorder);
    Theme::SetActionColor(settings.theme.colorAction);
    Theme::SetVistaAero(settings.theme.vistaAero);
}

void CollectThemeSettings(Settings& settings) {
    settings.theme.colorBody = Theme::BodyColor();
    settings.theme.colorBorder = Theme::BorderColor();
    settings.theme.colorAction = Theme::ActionColor();
    settings.theme.vistaAero = Theme::VistaAero();
}

// Set before main, like the other modules' settings hooks: the file's "option_tab" reaches the
// window as it is read, and the window's page goes back into the file; the same for the theme.
struct HooksAtStart {
    HooksAtStart() {
        SetSettingsHook(SettingsGroup::OptionsTab, SettingsHook{ApplyOptionsTab, CollectOptionsTab});
        SetSettingsHook(SettingsGroup::Theme, SettingsHook{ApplyThemeSettings, CollectThemeSettings});
    }
} gOptionsHooksAtStart;

std::uint32_t WithAlpha(std::uint32_t c, std::uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }

// The open options window, whose hotkey page takes the presses of grabbed keys while it captures.
// UI thread only.
OptionsWindow* gCapturingWindow = nullptr;

bool TakeGrabbedKeyForCapture(std::uint32_t virtualKey, bool ctrl, bool alt, bool shift) {
    return gCapturingWindow && gCapturingWindow->CaptureGrabbedKey(virtualKey, platform::ModifierKeys{shift, ctrl, alt});
}

}  // namespace

OptionsWindow::OptionsWindow()
    : pages_{&basic_, &network_, &lyrics_, &sharing_, &associations_, &hotkeys_, &colours_} {
    SetMinSize(kWidth, kHeight);
    SetMaxSize(kWidth, kHeight);
    SetResizeEdges(kEdgeNone);
    SetCaptionButtons(kCaptionClose);
}

OptionsWindow::~OptionsWindow() { Close(); }

bool OptionsWindow::Open() {
    Close();
    if (w_ < 1) {
        Rect monitor;
        GetMonitorRectAtCursor(monitor);
        Rect r{0, 0, kWidth, kHeight};
        RectCenterIn(r, monitor);
        SetBounds(r.x, r.y, r.w, r.h);
    }
    if (!FramedWindow::Create(platform::kNoWindow)) return false;
    for (OptionsPage* page : pages_) {
        page->SetBounds(PageLeft(), 0, OptionsPage::kWidth, OptionsPage::kHeight);
        page->Create(this);
    }
    list_.SetBounds(0, 0, PageLeft(), OptionsPage::kHeight);
    list_.Create(this);
    fade_ = 255;
    if (current_ < 0 || current_ >= kPageCount) current_ = 0;
    ShowPage(current_);
    platform::SetNativeWindowTitle(Hwnd(), kTitle);
    gCapturingWindow = this;
    SetHotkeyCaptureSink(TakeGrabbedKeyForCapture);
    return true;
}

void OptionsWindow::Close() {
    if (gCapturingWindow == this) {
        SetHotkeyCaptureSink(nullptr);
        gCapturingWindow = nullptr;
    }
    raiseWait_ = 0;
    if (IsOpen()) network_.Apply();
    for (OptionsPage* page : pages_) page->Destroy();
    list_.Destroy();
    Destroy();
}

void OptionsWindow::Toggle() {
    if (IsOpen())
        Close();
    else
        Open();
}

bool OptionsWindow::CaptureGrabbedKey(std::uint32_t vk, const platform::ModifierKeys& held) {
    return IsOpen() && current_ == kHotkeysPage && hotkeys_.CaptureKey(vk, held);
}

void OptionsWindow::BringToTop() {
    if (!IsOpen()) return;
    if (Gui::AnyWindowComingUp(this)) {
        raiseWait_ = kRaiseWaitTicks;
        return;
    }
    RaiseNow();
}

void OptionsWindow::RaiseNow() {
    raiseWait_ = 0;
    TakeFocus();
}

void OptionsWindow::SetCurrentPage(std::int32_t index) {
    if (index < 0 || index >= kPageCount) return;
    current_ = index;
    if (fade_ == 0) fade_ = 255;
    if (IsOpen()) ShowPage(index);
}

void OptionsWindow::ShowPage(std::int32_t index) {
    for (OptionsPage* page : pages_) page->Hide();
    lyrics_.ClearHover();
    OptionsPage& page = Page(index);
    page.OnShowing();
    page.Show();
    Invalidate();
}

void OptionsWindow::Tick(bool force) {
    if (IsOpen()) {
        if (fade_ > 0) {
            fade_ = static_cast<std::uint8_t>(fade_ > kFadeStep ? fade_ - kFadeStep : 0);
            Invalidate();
        }
        if (current_ == kHotkeysPage && hotkeys_.TickBlink()) Invalidate();
        if (raiseWait_ > 0 && (--raiseWait_ == 0 || !Gui::AnyWindowComingUp(this))) RaiseNow();
    }
    FramedWindow::Tick(force);
}

void OptionsWindow::PaintBackground(bool partial) {
    (void)partial;
    Canvas& b = BackBuffer(false);
    const std::int32_t left = PageLeft();
    b.SetColor(Theme::PanelColor(Shade() > 0));
    b.FillRect(0, 0, left, h_);
    b.SetColor(Theme::BodyColor(Shade() > 0));
    b.FillRect(left, 0, w_ - left, h_);
    b.SetColor(0x30000000u);
    b.DrawHLine(0, w_ - 1, 0);
}

void OptionsWindow::PaintOverlay() {
    if (fade_ > 0) {
        Canvas& b = BackBuffer(false);
        b.SetColor(WithAlpha(Theme::BodyColor(), fade_));
        b.FillRect(PageLeft(), 0, OptionsPage::kWidth, h_);
    }
    FramedWindow::PaintOverlay();
}

std::intptr_t OptionsWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // Keys go to the hotkey capture while its page is shown (Alt combinations arrive here too).
    if (msg == platform::WM_KEYDOWN && current_ == kHotkeysPage && IsOpen())
        hotkeys_.CaptureKey(static_cast<std::uint32_t>(wParam));
    return FramedWindow::HandleMessage(msg, wParam, lParam);
}

OptionsWindow& GetOptionsWindow() {
    // Kept to the very end of the process, like the other tool windows: destroyed among the
    // exit-time destructors it would reach into the toolkit's registries.
    static OptionsWindow* const window = new OptionsWindow();
    return *window;
}

// --- The operations the other windows call ------------------------------------------------------

bool IsOptionsWindowOpen() { return GetOptionsWindow().IsOpen(); }
void ToggleOptionsWindow() { GetOptionsWindow().Toggle(); }
void CloseOptionsWindow() { GetOptionsWindow().Close(); }
