/*
 * Maps a single resize edge to the hit code MoveSizeLoop works with; the hand value and combined
 * masks match no case and give 0.
 */
#include "gui/windows/WindowTypes.h"

std::int32_t HitCodeForEdge(ResizeEdge edge) {
    switch (edge) {
        case kEdgeLeft: return HTLEFT;
        case kEdgeRight: return HTRIGHT;
        case kEdgeTop: return HTTOP;
        case kEdgeBottom: return HTBOTTOM;
        case kEdgeTopLeft: return HTTOPLEFT;
        case kEdgeTopRight: return HTTOPRIGHT;
        case kEdgeBottomLeft: return HTBOTTOMLEFT;
        case kEdgeBottomRight: return HTBOTTOMRIGHT;
        default: return 0;
    }
}
