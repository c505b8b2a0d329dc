/*
 * Computes each element's rectangle from the window width alone, anchoring it to the left edge,
 * the right edge or the centre.
 */
#include "app/player/MainPlayerLayout.h"

MainPlayerLayout ComputeMainPlayerLayout(std::int32_t w) {
    const std::int32_t h = MainPlayerLayout::kHeight;
    MainPlayerLayout l;
    l.minimise = {w - 52, 4, 15, 15};
    l.mode = {w - 37, 4, 15, 15};
    l.exit = {w - 22, 4, 15, 15};
    // At width 304 play stands at x 136, previous at 101 and next at 171, which leaves 3 px
    // between the buttons.
    const std::int32_t playX = (w - 32) / 2;
    l.play = {playX, 12, 32, 32};
    l.previous = {playX - 35, 12, 32, 32};
    l.next = {playX + 35, 12, 32, 32};
    l.quickSwitch = {w - 23, h - 21, 16, 16};
    l.favourite = {w - 60, 25, 16, 16};
    l.neverPlay = {w - 40, 25, 16, 16};
    l.progress = {75, 53, w - 2 * 75, 4};
    l.ticker = {78, 6, w - 88, 42};
    // The digits are 8 px high with a 2 px halo around them.
    l.elapsed = {20, 51, 52, 12};
    l.total = {w - 72, 51, 52, 12};
    l.playOrder = {w - 25, h - 23, 20, 20};
    l.volume = {9, 9, 23, 50};
    l.spinner = {33, 24, 20, 20};
    l.picture = {13, 4, 60, 60};
    return l;
}
