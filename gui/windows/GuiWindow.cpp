#include "gui/windows/GuiWindow.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "gui/elements/StepToward.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/Blur.h"
#include "gui/windows/Docking.h"
#include "platform/Clock.h"
#include "platform/window/ModalLoops.h"
#include "platform/window/NativeWindow.h"

namespace {

// The toolkit's windows: the handles of the created ones and their objects, and the hovered
// window. UI thread only.
struct Windows {
    std::vector<platform::WindowHandle> handles;
    std::map<platform::WindowHandle, GuiWindow*> objects;
    std::uint64_t raises = 0;  // the count behind GuiWindow::raisedAt_
    GuiWindow* hovered = nullptr;
};

Windows& Registry() {
    static auto* windows = new Windows;
    return *windows;
}

}  // namespace

namespace Gui {

GuiWindow* HoveredWindow() { return Registry().hovered; }

void SetHoveredWindow(GuiWindow* window) { Registry().hovered = window; }

GuiWindow* WindowFromHandle(platform::WindowHandle handle) {
    auto it = Registry().objects.find(handle);
    return it == Registry().objects.end() ? nullptr : it->second;
}

const std::vector<platform::WindowHandle>& WindowRegistry() { return Registry().handles; }

bool AnyWindowComingUp(const GuiWindow* except) {
    for (const auto& [handle, window] : Registry().objects)
        if (window != except && window->IsComingUp()) return true;
    return false;
}

}  // namespace Gui

GuiWindow::GuiWindow() { flags_ |= kElementContainer | kElementWindow; }

GuiWindow::~GuiWindow() {
    GuiWindow::Destroy();
    Docking::Unregister(this);
}

platform::NativeSizeLimits GuiWindow::SizeLimits() const {
    // A side that no edge or corner drags keeps the length the program gives it.
    constexpr ResizeEdge kCorners = kEdgeTopLeft | kEdgeTopRight | kEdgeBottomLeft | kEdgeBottomRight;
    platform::NativeSizeLimits limits;
    limits.fixedWidth = (resizeEdges_ & (kEdgeLeft | kEdgeRight | kCorners)) == 0;
    limits.fixedHeight = (resizeEdges_ & (kEdgeTop | kEdgeBottom | kCorners)) == 0;
    limits.minW = minWidth_;
    limits.minH = minHeight_;
    limits.maxW = maxWidth_;
    limits.maxH = maxHeight_;
    return limits;
}

void GuiWindow::PublishSizeLimits() {
    if (hwnd_ != platform::kNoWindow) platform::SetNativeWindowSizeLimits(hwnd_, SizeLimits());
}

bool GuiWindow::Create(platform::WindowHandle parent, bool icon, WindowCreateFlags createFlags) {
    // 1.
    Destroy();
    createFlags_ = createFlags;
    // 3. Every toolkit window is a frameless top-level window of the desktop; a parent is its owner.
    platform::NativeWindowParams params;
    params.x = x_;
    params.y = y_;
    params.w = w_;
    params.h = h_;
    params.owner = parent;
    if (icon) {
        params.flags |= platform::kNativeAppWindow;
        appWindow_ = true;
    }
    if (createFlags & kCreateLayered) params.flags |= platform::kNativeLayered;
    if (clickThrough_) params.flags |= platform::kNativeClickThrough;
    if (companion_) params.flags |= platform::kNativeCompanion;
    if (acceptsDrops_) params.flags |= platform::kNativeAcceptsDrops;
    params.sizeLimits = SizeLimits();
    // 4. The procedure finds the object through the registry; until then messages are ignored.
    const platform::WindowHandle hwnd = platform::CreateNativeWindow(
        params, [](platform::WindowHandle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
            GuiWindow* object = Gui::WindowFromHandle(window);
            return object ? object->HandleMessage(msg, wParam, lParam) : 0;
        });
    if (hwnd == platform::kNoWindow) {
        Destroy();
        return false;
    }
    // 5.
    hwnd_ = hwnd;
    presented_ = false;
    Windows& r = Registry();
    if (std::find(r.handles.begin(), r.handles.end(), hwnd) == r.handles.end()) r.handles.push_back(hwnd);
    r.objects[hwnd] = this;
    // 6.
    if (!hidden_) platform::ShowNativeWindow(hwnd, true);
    if (topmost_) SetTopmost(true);
    if (acceptsDrops_) {
        dropTarget_ = RegisterWindowDropTarget(hwnd);
        dropTarget_->SetOwner(this);
    }
    // 7.
    Gui::AddTickListener(this);
    BlurList::Add(this);
    Invalidate();
    return true;
}

void GuiWindow::Destroy() {
    if (destroying_) return;
    destroying_ = true;
    if (Gui::HoveredWindow() == this) Gui::SetHoveredWindow(nullptr);
    Detach();
    BlurList::Remove(this);
    holdFocus_ = false;
    appWindow_ = false;
    if (hwnd_ != platform::kNoWindow) {
        const platform::WindowHandle hwnd = hwnd_;
        Windows& r = Registry();
        r.handles.erase(std::remove(r.handles.begin(), r.handles.end(), hwnd), r.handles.end());
        r.objects.erase(hwnd);
        RevokeWindowDropTarget(dropTarget_, hwnd);
        hwnd_ = platform::kNoWindow;
        platform::DestroyNativeWindow(hwnd);
    }
    leftPressed_ = rightPressed_ = false;
    destroying_ = false;
}

Rect GuiWindow::NativeRect() const {
    platform::ScreenRect r;
    if (hwnd_ != platform::kNoWindow && platform::GetNativeWindowRect(hwnd_, r)) return {r.x, r.y, r.w, r.h};
    return {x_, y_, w_, h_};
}

bool GuiWindow::IsComingUp() const {
    return hwnd_ != platform::kNoWindow && !presented_ && !hidden_ && platform::IsNativeWindowVisible(hwnd_) &&
           !platform::IsNativeWindowMinimized(hwnd_);
}

void GuiWindow::SetTopmost(bool on) {
    if (hwnd_ != platform::kNoWindow) platform::SetNativeWindowTopmost(hwnd_, on);
    topmost_ = on;
}

void GuiWindow::Raise() {
    if (hwnd_ == platform::kNoWindow) return;
    platform::RaiseNativeWindow(hwnd_);
    NoteRaised();
}

void GuiWindow::NoteRaised() { raisedAt_ = ++Registry().raises; }

void GuiWindow::RaiseOwnedAfterPress() {
    FollowDesktopRaise();
    NoteRaised();
    std::vector<GuiWindow*> owned;
    for (const auto& [handle, window] : Registry().objects)
        if (window != this && platform::IsNativeWindowOwnedBy(handle, hwnd_)) owned.push_back(window);
    std::sort(owned.begin(), owned.end(),
              [](const GuiWindow* a, const GuiWindow* b) { return a->raisedAt_ < b->raisedAt_; });
    for (GuiWindow* window : owned) window->FollowDesktopRaise();
}

void GuiWindow::Enable() {
    if (enabled_) return;
    enabled_ = true;
    Invalidate();
}

void GuiWindow::Disable() {
    hovered_ = false;
    if (!enabled_) return;
    enabled_ = false;
    Invalidate();
}

void GuiWindow::Show() {
    if (!hidden_) return;
    hidden_ = false;
    if (hwnd_ != platform::kNoWindow) platform::ShowNativeWindow(hwnd_, true);
    Invalidate();
}

void GuiWindow::Hide() {
    hovered_ = false;
    if (hidden_) return;
    hidden_ = true;
    if (hwnd_ != platform::kNoWindow) platform::ShowNativeWindow(hwnd_, false);
}

void GuiWindow::TakeFocus() {
    // One window holds the keyboard at a time: the latest to ask. Two holders would take it from
    // each other on every tick.
    for (const auto& [handle, window] : Registry().objects)
        if (window != this) window->holdFocus_ = false;
    holdFocus_ = true;
    heldFocus_ = false;
    // Only raised: bringing a window forward must not make it stay above every other program.
    Raise();
    if (hwnd_ != platform::kNoWindow) platform::SetKeyboardFocus(hwnd_);
}

bool GuiWindow::IsPopupWindow(platform::WindowHandle window) {
    const GuiWindow* object = Gui::WindowFromHandle(window);
    return object && (object->flags_ & kElementPopup) != 0;
}

void GuiWindow::ReleaseOtherFocusHolds() {
    // A press is the user's own choice of window: a hold elsewhere would take the keyboard away
    // again. The windows that own this one keep theirs; they leave it here anyway.
    for (const auto& [handle, window] : Registry().objects)
        if (window != this && !platform::IsNativeWindowOwnedBy(hwnd_, window->hwnd_)) window->holdFocus_ = false;
}

void GuiWindow::RunModal() {
    // A dialog, not a menu: a menu closes as soon as the program is brought forward from
    // elsewhere, and brings nothing back.
    std::optional<platform::ModalLoopScope> modal;
    if (!(flags_ & kElementPopup)) modal.emplace(hwnd_);
    while (hwnd_ != platform::kNoWindow && Gui::IsRunning()) {
        platform::PumpMessages();
        Gui::Tick(false);
        Gui::WaitForNextRound();
    }
    Gui::RequestCursorRefresh();
}

void GuiWindow::Tick(bool force) {
    platform::PollComposition();
    if (hwnd_ == platform::kNoWindow) return;
    // 1. The hold wins the keyboard back from the desktop's late activations of our other
    // windows, but leaves it with the windows this one owns (their menus and dialogs too) and
    // with an open menu or drop-down list, which gives it back as it closes. Another program
    // keeps it once this window has had it: before that, the desktop may not have shown the
    // window yet when it was asked.
    if (holdFocus_) {
        const platform::WindowHandle focus = platform::GetKeyboardFocus();
        const bool ours = platform::IsNativeWindowOwnedBy(focus, hwnd_);
        if (ours) heldFocus_ = true;
        const bool away = focus == platform::kNoWindow ? !heldFocus_ : !ours && !IsPopupWindow(focus);
        if (away) platform::SetKeyboardFocus(hwnd_);
    }
    // 2.
    if (modalChild_) {
        if (modalChild_->Hwnd() != platform::kNoWindow) {
            if (IsEnabled()) {
                Disable();
                Gui::RequestCursorRefresh();
            }
            if (platform::GetKeyboardFocus() == hwnd_) {
                if (closeModalOnFocus_) {
                    GuiWindow* child = modalChild_;
                    modalChild_ = nullptr;
                    child->Destroy();
                    Enable();
                    Gui::RequestCursorRefresh();
                } else {
                    platform::SetKeyboardFocus(modalChild_->Hwnd());
                }
            }
        } else {
            if (IsDisabled()) Enable();
            modalChild_ = nullptr;
            Gui::RequestCursorRefresh();
        }
    }
    if (hwnd_ == platform::kNoWindow) return;
    // 3.
    const std::uint8_t target = IsEnabled() ? 0 : 192;
    const std::int32_t step = std::abs(std::int32_t{shade_} - target) / 8 + 8;
    const bool shadeChanged = StepByteToward(shade_, target, step);
    // 4.
    if (dirty_ || shadeChanged || force) Paint();
}
