/*
 * Computes the mini player's element rectangles from its width, with some at fixed left offsets,
 * the play controls centred and the others set from the right edge.
 */
#include "app/miniplayer/MiniPlayerLayout.h"

MiniPlayerLayout ComputeMiniPlayerLayout(std::int32_t w) {
    MiniPlayerLayout l;
    l.mode = {w - 27, 4, 9, 9};
    l.exit = {w - 17, 4, 9, 9};
    // At w = 304 play starts at 144, previous at 124 and next at 164.
    const std::int32_t playX = (w - 16) / 2;
    l.play = {playX, 4, 16, 16};
    l.previous = {playX - 20, 4, 16, 16};
    l.next = {playX + 20, 4, 16, 16};
    l.favourite = {w - 67, 4, 16, 16};
    l.neverPlay = {w - 49, 4, 16, 16};
    l.spinner = {w - 20, 7, 10, 10};
    // The digits are 8 px high with a 2 px halo around them.
    l.time = {10, 8, 50, 12};
    l.ticker = {50, 3, w - 58, 18};
    l.volume = {9, 6, 11, 12};
    return l;
}
