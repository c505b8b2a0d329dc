/*
 * Maps a resize-edge code to a pointer shape; codes match whole, so a combination such as 1 | 4
 * gives the arrow.
 */
#include "gui/skin/Cursors.h"

CursorShape CursorShapeForEdge(std::int32_t code) {
    switch (code) {
        case 1:
        case 2: return CursorShape::SizeWE;
        case 4:
        case 8: return CursorShape::SizeNS;
        case 0x10:
        case 0x80: return CursorShape::SizeNWSE;
        case 0x20:
        case 0x40: return CursorShape::SizeNESW;
        case -1: return CursorShape::Hand;
        default: return CursorShape::Arrow;
    }
}
