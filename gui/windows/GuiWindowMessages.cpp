#include "core/services/AppMessages.h"
#include "gui/windows/Blur.h"
#include "gui/windows/GuiWindow.h"
#include "gui/windows/MoveSizeLoop.h"
#include "platform/window/ModalLoops.h"
#include "platform/window/NativeWindow.h"

std::intptr_t GuiWindow::DefaultHandling(std::uint32_t msg, std::uintptr_t, std::intptr_t) {
    // A close request nobody took destroys the window; the object forgets its handle.
    if (msg == platform::WM_CLOSE) Destroy();
    return 0;
}

std::intptr_t GuiWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (moveLoop_ && moveLoop_->Take(msg, wParam)) return 0;
    switch (msg) {
        case platform::WM_DESTROY:
            // The native window goes (its owner is being destroyed): the object follows.
            if (!destroying_) Destroy();
            return 0;
        case platform::WM_WINDOWPOSCHANGED:
            if (wParam & platform::kPlacedByDesktop)
                FollowDesktopPlacement((wParam & platform::kRefusedByDesktop) != 0);
            break;
        case platform::WM_MOVE: OnWmMove(lParam); break;
        case platform::WM_SIZE: OnWmSize(lParam); break;
        case platform::WM_KILLFOCUS:
            if (GuiWidget* widget = focused_) {
                focused_ = nullptr;
                widget->OnKillFocus();
                widget->LButtonUp();
            }
            break;
        case platform::WM_PAINT: Paint(); break;
        case platform::WM_CLOSE:
            if (hwnd_ != platform::kNoWindow && platform::IsNativeWindowMinimized(hwnd_)) platform::RestoreNativeWindow(hwnd_);
            break;
        case platform::WM_GETMINMAXINFO:
            if (lParam) OnWmGetMinMaxInfo(*reinterpret_cast<MinMaxInfo*>(lParam));
            break;
        case platform::WM_WINDOWPOSCHANGING: return OnWmWindowPosChanging(wParam, reinterpret_cast<WindowPos*>(lParam));
        case platform::WM_NCPAINT: return 0;
        case platform::WM_KEYDOWN: OnWmKeyDown(static_cast<std::uint32_t>(wParam), lParam); break;
        case platform::WM_CHAR: OnWmChar(static_cast<std::uint32_t>(wParam), lParam); break;
        case platform::WM_MOUSEMOVE: OnWmMouseMove(wParam, lParam); break;
        case platform::WM_SETFOCUS:
            // Given the keyboard while dimmed under a modal dialog (a click on it, a taskbar's
            // activation): the dialog, wherever the desktop put it, comes back and takes it.
            if (IsDisabled()) platform::BringModalWindowForward();
            break;
        case platform::WM_LBUTTONDOWN:
            RaiseOwnedAfterPress();
            if (IsDisabled()) platform::BringModalWindowForward();
            OnWmLButtonDown();
            break;
        case platform::WM_LBUTTONUP: OnWmLButtonUp(); break;
        case platform::WM_RBUTTONDOWN:
            RaiseOwnedAfterPress();
            if (IsDisabled()) platform::BringModalWindowForward();
            OnWmRButtonDown();
            break;
        case platform::WM_RBUTTONUP: OnWmRButtonUp(); break;
        case platform::WM_MOUSEWHEEL: OnWmMouseWheel(wParam); return 0;
        case platform::WM_MOUSELEAVE: OnWmMouseLeave(); break;
        case platform::WM_DWMCOMPOSITIONCHANGED:
            Aero::ApplyBlurBehind(*this);
            // With or without glass behind it, the window paints its body differently.
            Invalidate();
            break;
        case WM_APP_COMMAND:
            // A menu's choice reaches the window that opened the menu; the windows that open menus
            // take it in their own handling, and nothing else acts on it.
            return 0;
        case platform::WM_DROP_ENTER:
        case platform::WM_DROP_OVER:
        case platform::WM_DROP_LEAVE:
        case platform::WM_DROP_DROP: return HandleDropMessage(msg, lParam);
        default: break;
    }
    return DefaultHandling(msg, wParam, lParam);
}

std::intptr_t GuiWindow::HandleDropMessage(std::uint32_t msg, std::intptr_t lParam) {
    auto* record = reinterpret_cast<platform::DropRecord*>(lParam);
    if (!record) return 0;
    if (!dropTarget_) {
        record->effect = platform::DROPEFFECT_NONE;
        return 0;
    }
    DragData data;
    data.paths = record->paths;
    switch (msg) {
        case platform::WM_DROP_ENTER: dropTarget_->DragEnter(data, record->keys, record->screenX, record->screenY, record->effect); break;
        case platform::WM_DROP_OVER: dropTarget_->DragOver(record->keys, record->screenX, record->screenY, record->effect); break;
        case platform::WM_DROP_LEAVE: dropTarget_->DragLeave(); break;
        default: dropTarget_->Drop(data, record->keys, record->screenX, record->screenY, record->effect); break;
    }
    return 0;
}

void GuiWindow::DragEnter(const DragData&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t& effect) {
    effect = platform::DROPEFFECT_NONE;
}

void GuiWindow::DragOver(std::int32_t, std::int32_t, std::uint32_t, std::uint32_t& effect) { effect = platform::DROPEFFECT_NONE; }

void GuiWindow::Drop(const DragData&, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t& effect) {
    effect = platform::DROPEFFECT_NONE;
}
