#pragma once

#include <array>
#include <cstdint>

#include "app/options/AssociationsPage.h"
#include "app/options/BasicPage.h"
#include "app/options/ColoursPage.h"
#include "app/options/HotkeysPage.h"
#include "app/options/LyricsPage.h"
#include "app/options/NetworkPage.h"
#include "app/options/OptionsPageList.h"
#include "app/options/SharingPage.h"
#include "gui/windows/FramedWindow.h"
#include "platform/KeyboardState.h"

// The options window: a fixed-size framed tool window with the page list at the left and the
// current page at the right, fading in when the page changes. The custom-drawn pages apply each
// click at once; the network page's values are stored and applied when the window closes. The
// current page is kept in the settings ("option_tab"). One process-wide object
// (GetOptionsWindow); its native window exists between Open and Close. UI thread only.
class OptionsWindow : public FramedWindow {
public:
    static constexpr std::int32_t kWidth = 500;
    static constexpr std::int32_t kHeight = 365;
    static constexpr std::int32_t kPageCount = OptionsPageList::kPageCount;
    static constexpr std::int32_t kHotkeysPage = 5;
    static constexpr std::int32_t kFadeStep = 36;
    // The longest a raise waits for windows coming up (2 s of ticks).
    static constexpr std::int32_t kRaiseWaitTicks = 50;

    OptionsWindow();
    ~OptionsWindow() override;

    // Closes first; the first opening is centred on the monitor under the pointer, later ones
    // come back where the window was. False when the native window cannot be made.
    bool Open();
    // Applies the network page, then destroys the pages and the native window.
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    void Toggle();
    // Raises the window and gives it the keyboard (after an option re-made or re-stacked the
    // main windows). Windows made again just before come onto the desktop with their first frame,
    // on top of the others: the raise waits until they are there (a few ticks at most).
    void BringToTop();
    // A press of a key this program grabs (another hotkey's): while the hotkey page is shown and
    // captures, the capture takes it and its action does not run. True when it was taken.
    bool CaptureGrabbedKey(std::uint32_t vk, const platform::ModifierKeys& held);

    // Ignored outside 0..6; the page fades in when the window shows.
    void SetCurrentPage(std::int32_t index);
    std::int32_t GetCurrentPage() const { return current_; }
    OptionsPage& Page(std::int32_t index) const { return *pages_[static_cast<std::size_t>(index)]; }
    std::uint8_t Fade() const { return fade_; }

    BasicPage& Basic() { return basic_; }
    NetworkPage& Network() { return network_; }
    LyricsPage& Lyrics() { return lyrics_; }
    SharingPage& Sharing() { return sharing_; }
    AssociationsPage& Associations() { return associations_; }
    HotkeysPage& Hotkeys() { return hotkeys_; }
    ColoursPage& Colours() { return colours_; }
    OptionsPageList& PageList() { return list_; }

    // --- The window's operations ---------------------------------------------------------------
    void Tick(bool force) override;
    void PaintBackground(bool partial) override;
    void PaintOverlay() override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void OnCloseButton() override { Close(); }
    ResizeEdge HitTestEdge(std::int32_t, std::int32_t) override { return kEdgeNone; }

private:
    void ShowPage(std::int32_t index);
    std::int32_t PageLeft() const { return w_ - OptionsPage::kWidth; }
    void RaiseNow();

    OptionsPageList list_;
    BasicPage basic_;
    NetworkPage network_;
    LyricsPage lyrics_;
    SharingPage sharing_;
    AssociationsPage associations_;
    HotkeysPage hotkeys_;
    ColoursPage colours_;
    std::array<OptionsPage*, kPageCount> pages_;
    std::int32_t current_ = 0;
    std::uint8_t fade_ = 0;
    // Ticks left for a raise waiting for windows coming up; 0 when none waits.
    std::int32_t raiseWait_ = 0;
};

// The process-wide options window.
OptionsWindow& GetOptionsWindow();
