/*
 * Tracks the windows that want blur, and turns the theme's glass choice and the desktop's state
 * into blur requests and a border colour. Windows join the list if their blur flag is set, and a
 * bulk refresh walks a copy of it. The list holds plain pointers and owns none of the windows, so
 * each must be removed before it is destroyed.
 */
#include "gui/windows/Blur.h"

#include <algorithm>
#include <vector>

#include "core/util/ByteLock.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"
#include "platform/window/NativeWindow.h"

namespace {

struct Blurred {
    ByteLock lock;
    std::vector<GuiWindow*> windows;
};

Blurred& List() {
    // Allocated once and never freed, so the list stays usable while other statics are destroyed
    // at exit.
    static auto* list = new Blurred;
    return *list;
}

}  // namespace

namespace BlurList {

void Add(GuiWindow* window) {
    // The flag is tested on entry only; a window that clears it later stays listed until removed,
    // which is why ApplyBlurBehind tests it again.
    if (!window || !window->BlurEnabled()) return;
    Blurred& b = List();
    ByteLockGuard hold(b.lock);
    if (std::find(b.windows.begin(), b.windows.end(), window) == b.windows.end()) b.windows.push_back(window);
}

void Remove(GuiWindow* window) {
    Blurred& b = List();
    ByteLockGuard hold(b.lock);
    b.windows.erase(std::remove(b.windows.begin(), b.windows.end(), window), b.windows.end());
}

bool Contains(const GuiWindow* window) {
    Blurred& b = List();
    ByteLockGuard hold(b.lock);
    return std::find(b.windows.begin(), b.windows.end(), window) != b.windows.end();
}

std::size_t Count() {
    Blurred& b = List();
    ByteLockGuard hold(b.lock);
    return b.windows.size();
}

}  // namespace BlurList

namespace Aero {

void ApplyBlurBehind(GuiWindow& window) {
    // 1.
    if (window.Hwnd() == platform::kNoWindow || !window.BlurEnabled()) return;
    // 2.
    if (!platform::IsCompositionOn()) return;
    // 3.
    if (Theme::VistaAero()) {
        std::vector<platform::ScreenRect> region;
        if (const BlurRegion* r = window.WindowRegion())
            for (const Rect& part : r->rects) region.push_back({part.x, part.y, part.w, part.h});
        platform::SetBlurBehind(window.Hwnd(), true, region);
        return;
    }
    // 4.
    platform::SetBlurBehind(window.Hwnd(), false, {});
}

bool IsGlassOn() { return Theme::VistaAero() && platform::IsBlurBehindOffered(); }

std::uint32_t PaintedBorderColor() {
    // With the default border this gives 0x00B0B0B0 on glass and 0x80B0B0B0 without it.
    return IsGlassOn() ? Theme::BorderColor() : Theme::BorderColorWithoutGlass();
}

void ApplyToAll() {
    Blurred& b = List();
    // Copied under the lock: a blur request may not re-enter the list, but stays cheap to hold.
    std::vector<GuiWindow*> windows;
    {
        ByteLockGuard hold(b.lock);
        windows = b.windows;
    }
    // The lock is already released here, so the copied pointers must stay valid until the loop
    // ends.
    for (GuiWindow* window : windows)
        if (window->Flags() & kElementDocking) ApplyBlurBehind(*window);
}

}  // namespace Aero
