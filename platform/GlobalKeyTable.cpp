/*
 * Translates between virtual-key codes and X keysyms in both directions, without state. Runs of
 * consecutive codes are converted by their offset from the run's start; other keys are searched
 * for in one table that both directions share. The runs are written out in each function, so a
 * change to one must be mirrored in the other.
 */
#include "platform/GlobalKeyTable.h"

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

#include <array>
#include <utility>

namespace platform {
namespace {

// The keys that have no run of codes of their own.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 38> kSingleKeys{{
    {0x09, XK_Tab},
    {0x0D, XK_Return},
    {0x20, XK_space},
    {0x21, XK_Prior},
    {0x22, XK_Next},
    {0x23, XK_End},
    {0x24, XK_Home},
    {0x25, XK_Left},
    {0x26, XK_Up},
    {0x27, XK_Right},
    {0x28, XK_Down},
    {0x2D, XK_Insert},
    {0x2E, XK_Delete},
    {0x2F, XK_Help},
    {0x6A, XK_KP_Multiply},
    {0x6B, XK_KP_Add},
    {0x6C, XK_KP_Separator},
    {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide},
    {0xAD, XF86XK_AudioMute},
    {0xAE, XF86XK_AudioLowerVolume},
    {0xAF, XF86XK_AudioRaiseVolume},
    {0xB0, XF86XK_AudioNext},
    {0xB1, XF86XK_AudioPrev},
    {0xB2, XF86XK_AudioStop},
    {0xB3, XF86XK_AudioPlay},
    {0xBA, XK_semicolon},
    {0xBB, XK_equal},
    {0xBC, XK_comma},
    {0xBD, XK_minus},
    {0xBE, XK_period},
    {0xBF, XK_slash},
    {0xC0, XK_grave},
    {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},
    {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
}};

}  // namespace

std::uint32_t GlobalKeySymOf(std::uint32_t virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    // Counted from XK_a, not XK_A, because the unshifted symbol is wanted: 'C' is 2 past 'A' and
    // gives XK_c.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= 0x60 && virtualKey <= 0x69) return XK_KP_0 + (virtualKey - 0x60);
    // 24 codes for F1 to F24: 0x7B is 11 past 0x70 and gives XK_F12.
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return XK_F1 + (virtualKey - 0x70);
    for (const auto& [code, keysym] : kSingleKeys)
        if (code == virtualKey) return keysym;
    return 0;
}

std::uint32_t VirtualKeyOfGlobalKeySym(std::uint32_t keysym) {
    if (keysym >= XK_0 && keysym <= XK_9) return '0' + (keysym - XK_0);
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + (keysym - XK_a);
    // GlobalKeySymOf never yields a capital, but one is accepted here: XK_C and XK_c both give
    // 'C'.
    if (keysym >= XK_A && keysym <= XK_Z) return 'A' + (keysym - XK_A);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return 0x60 + (keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24) return 0x70 + (keysym - XK_F1);
    // Each keysym stands in the table once, so the first match is the only one.
    for (const auto& [code, sym] : kSingleKeys)
        if (sym == keysym) return code;
    return 0;
}

}  // namespace platform
