#pragma once

#include <cstdint>

// Small types of the window kinds: resize edges, creation flags, the position-changing record and
// the track-size record of the toolkit's own move and size loop, and the loop's hit codes.

// The edges and corners a window may be sized by; -1 is the hand pointer (no edge, hand flag
// set), 0 none.
using ResizeEdge = std::int32_t;
inline constexpr ResizeEdge kEdgeNone = 0;
inline constexpr ResizeEdge kEdgeLeft = 0x01;
inline constexpr ResizeEdge kEdgeRight = 0x02;
inline constexpr ResizeEdge kEdgeTop = 0x04;
inline constexpr ResizeEdge kEdgeBottom = 0x08;
inline constexpr ResizeEdge kEdgeTopLeft = 0x10;
inline constexpr ResizeEdge kEdgeTopRight = 0x20;
inline constexpr ResizeEdge kEdgeBottomLeft = 0x40;
inline constexpr ResizeEdge kEdgeBottomRight = 0x80;
inline constexpr ResizeEdge kEdgeHand = -1;
inline constexpr ResizeEdge kEdgeAll = 0xFF;

// GuiWindow::Create flags.
using WindowCreateFlags = std::uint32_t;
inline constexpr WindowCreateFlags kCreatePopup = 0x01;
inline constexpr WindowCreateFlags kCreateLayered = 0x02;

// The value of GuiWindow::moving while a window move started by StartSystemMove runs; during a
// resize moving holds the ResizeEdge.
inline constexpr std::int32_t kMovingWindow = 256;

// WM_WINDOWPOSCHANGING's record: the proposed place and size, which the window may change.
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
struct WindowPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    std::uint32_t flags = 0;
};

// WM_GETMINMAXINFO's record: the size limits of the size loop (0 or less: unlimited maximum).
struct MinMaxInfo {
    std::int32_t minTrackW = 1;
    std::int32_t minTrackH = 1;
    std::int32_t maxTrackW = 0;
    std::int32_t maxTrackH = 0;
    std::int32_t maxSizeW = 0;
    std::int32_t maxSizeH = 0;
};

// The move and size loop's hit codes.
inline constexpr std::int32_t HTCAPTION = 2;
inline constexpr std::int32_t HTLEFT = 10;
inline constexpr std::int32_t HTRIGHT = 11;
inline constexpr std::int32_t HTTOP = 12;
inline constexpr std::int32_t HTTOPLEFT = 13;
inline constexpr std::int32_t HTTOPRIGHT = 14;
inline constexpr std::int32_t HTBOTTOM = 15;
inline constexpr std::int32_t HTBOTTOMLEFT = 16;
inline constexpr std::int32_t HTBOTTOMRIGHT = 17;

// The hit code for a resize edge; 0 for none.
std::int32_t HitCodeForEdge(ResizeEdge edge);
