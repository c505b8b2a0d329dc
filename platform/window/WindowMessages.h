#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Messages.h"

// The messages that native windows (NativeWindow.h) deliver to their window procedure, with the
// numbers and parameter packing of the Windows messages they stand for, so that window code reads
// the way it does on that system. Coordinates are client pixels (device pixel ratio 1) unless a
// message says otherwise.
namespace platform {

// Sent once when the window is being destroyed (by DestroyNativeWindow, also of its owner),
// before it goes; the handle still answers while the procedure runs.
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;            // lParam: PackPoint(client origin in desktop pixels)
inline constexpr std::uint32_t WM_SIZE = 0x0005;            // lParam: width low word, height high word
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;        // wParam: 1 active, 0 inactive
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_PAINT = 0x000F;           // the window was exposed
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;   // sent by the toolkit's own size loop
inline constexpr std::uint32_t WM_WINDOWPOSCHANGING = 0x0046;  // sent by the toolkit before it moves a window
// The window's desktop rectangle changed (GetNativeWindowRect tells the new one); sent before the
// WM_MOVE and WM_SIZE of the change. wParam: kPlacedByDesktop when the desktop moved or sized the
// window by itself (a window manager's own move, resize or maximise, or its answer to a request
// that it changed), 0 when the program did (SetNativeWindowRect); with kRefusedByDesktop too when
// it was that answer (most window managers keep a window partly on the screen).
inline constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr std::uintptr_t kPlacedByDesktop = 1;
inline constexpr std::uintptr_t kRefusedByDesktop = 2;
inline constexpr std::uint32_t WM_NCPAINT = 0x0085;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;         // wParam: virtual-key code; lParam: repeat count 1, bit 30 auto-repeat
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;            // wParam: one UTF-16 unit
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;       // wParam: MK_ flags; lParam: PackPoint(client point)
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;      // wParam: delta (120 a notch) in the signed high word, MK_ flags low; lParam: desktop point
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;  // the window lost the mouse capture
inline constexpr std::uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr std::uint32_t WM_DWMCOMPOSITIONCHANGED = 0x031E;  // the desktop started or stopped compositing

// Files dragged over a window that accepts drops: lParam points to a DropRecord that is valid
// only while the procedure runs. The procedure leaves the effect it offers in the record.
inline constexpr std::uint32_t WM_DROP_ENTER = 0x7E20;
inline constexpr std::uint32_t WM_DROP_OVER = 0x7E21;
inline constexpr std::uint32_t WM_DROP_LEAVE = 0x7E22;
inline constexpr std::uint32_t WM_DROP_DROP = 0x7E23;

// Mouse and key state flags (wParam of mouse messages, key state of drops).
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;
inline constexpr std::uint32_t MK_ALT = 0x0020;

// Drop effects.
inline constexpr std::uint32_t DROPEFFECT_NONE = 0;
inline constexpr std::uint32_t DROPEFFECT_COPY = 1;
inline constexpr std::uint32_t DROPEFFECT_MOVE = 2;
inline constexpr std::uint32_t DROPEFFECT_LINK = 4;

struct DropRecord {
    std::int32_t screenX = 0;  // desktop pixels
    std::int32_t screenY = 0;
    std::uint32_t keys = 0;                // MK_ flags
    std::vector<std::string> paths;        // local files, UTF-8, "/" separated; empty on leave
    std::uint32_t allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    std::uint32_t effect = DROPEFFECT_NONE;  // in: the source's proposal; out: the window's answer
};

// Two signed 16-bit words in an lParam, as Windows packs points.
inline std::intptr_t PackPoint(std::int32_t x, std::int32_t y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(x))) |
                                      (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
inline std::int32_t PointX(std::intptr_t lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
inline std::int32_t PointY(std::intptr_t lParam) { return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF); }
inline std::uint32_t LowWord(std::uintptr_t v) { return static_cast<std::uint32_t>(v & 0xFFFF); }
inline std::int32_t SignedHighWord(std::uintptr_t v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }
inline std::uintptr_t PackWheel(std::int32_t delta, std::uint32_t keys) {
    return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16) | (keys & 0xFFFF);
}

}  // namespace platform
