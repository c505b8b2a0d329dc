/*
 * Builds the display text of a key combination. The low 16 bits are named by KeyName, then the
 * held modifiers are put in front in the fixed order Ctrl, Alt, Shift.
 */
#include <array>
#include <utility>

#include "app/hotkeys/HotkeySettings.h"

namespace {

// The keys that have no run of codes of their own. The keypad's divide key is named after its
// "/" key cap.
constexpr std::array<std::pair<std::uint32_t, const char16_t*>, 31> kKeyNames{{
    {9, u"TAB"},
    {13, u"ENTER (回车)"},
    {32, u"SPACE (空格)"},
    {33, u"PGUP (上页)"},
    {34, u"PGDN (下页)"},
    {35, u"END"},
    {36, u"HOME"},
    {37, u"← (左)"},
    {38, u"↑ (上)"},
    {39, u"→ (右)"},
    {40, u"↓ (下)"},
    {45, u"INSERT"},
    {46, u"DELETE"},
    {47, u"HELP"},
    {106, u"\"*\" (乘号)"},
    {107, u"\"+\" (加号)"},
    {108, u"SEPARATOR"},
    {109, u"\"-\" (减号)"},
    {110, u"\".\" (小数点)"},
    {111, u"\"/\" (除号)"},
    {186, u"( ;: )"},
    {187, u"( =+ )"},
    {188, u"( ,< )"},
    {189, u"( -_ )"},
    {190, u"( .> )"},
    {191, u"( /? )"},
    {192, u"( `~ )"},
    {219, u"( [{ )"},
    {220, u"( \\| )"},
    {221, u"( ]} )"},
    {222, u"( '\" )"},
}};

std::optional<std::u16string> KeyName(std::uint32_t key) {
    // The codes of digits and letters equal their characters, so 0x41 becomes "A" without a table
    // row.
    if ((key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A))
        return std::u16string(1, static_cast<char16_t>(key));
    if (key >= 96 && key <= 105)
        return u"NUMPAD" + std::u16string(1, static_cast<char16_t>(u'0' + (key - 96)));
    // Code 112 gives n = 1 and "F1"; 121 gives n = 10 and "F10"; 135 gives "F24". The tens digit
    // is left out below 10.
    if (key >= 112 && key <= 135) {
        const std::uint32_t n = key - 111;
        std::u16string name = u"F";
        if (n >= 10) name += static_cast<char16_t>(u'0' + n / 10);
        name += static_cast<char16_t>(u'0' + n % 10);
        return name;
    }
    for (const auto& [code, name] : kKeyNames)
        if (code == key) return std::u16string(name);
    return std::nullopt;
}

}  // namespace

std::optional<std::u16string> KeyCombinationName(KeyCombination combination) {
    std::optional<std::u16string> key = KeyName(static_cast<std::uint32_t>(combination) & 0xFFFF);
    // Modifiers alone make no name: with key code 0 the result is nullopt even when Ctrl is set.
    if (!key) return std::nullopt;
    std::u16string name;
    if (combination & kKeyCtrl) name += u"CTRL + ";
    if (combination & kKeyAlt) name += u"ALT + ";
    if (combination & kKeyShift) name += u"SHIFT + ";
    return name + *key;
}
