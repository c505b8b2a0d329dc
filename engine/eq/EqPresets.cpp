/*
 * Keeps the built-in equaliser presets as a constexpr table of name and gain row, and hands out
 * pointers into it by index. The table's size comes from kEqPresetCount, and the lookups test
 * against the same constant before indexing. Since the table is constant, the pointers stay valid
 * for the whole run and can be read from any thread without a lock.
 */
#include "engine/eq/EqPresets.h"

#include <string_view>

namespace {

struct Preset {
    const char16_t* name;
    EqPresetRow row;
};

// 32 Hz .. 16 kHz, then the preamp.
constexpr std::array<Preset, kEqPresetCount> kPresets = {{
    {u"自定义", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {u"原声", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {u"美声", {5, 5, 4, 1.5f, 2.5f, 2, 3.5f, 4, 3.5f, 2.5f, 0}},
    {u"低音增强", {5.5f, 4.5f, 3.5f, 2.5f, 1.5f, 0, 0, 0, 0, 0, 0}},
    {u"低音减弱", {-5.5f, -4, -3.5f, -2.5f, -1, 0, 0, 0, 0, 0, 0}},
    {u"古典音乐", {5, 4, 3, 2.5f, -1.5f, -1.5f, 0, 2.5f, 3.5f, 4, 0}},
    {u"舞曲", {3.5f, 6.5f, 5, 0, 2, 3.5f, 5.5f, 4.5f, 3.5f, 0, 0}},
    {u"深沉", {5, 3.5f, 2, 1, 3, 2.5f, 1.5f, -2, -3.5f, -4.5f, 0}},
    {u"电子乐", {4.5f, 4, 1.5f, 0, -2, 2.5f, 1, 1.5f, 4, 5, 0}},
    {u"嘻哈", {5, 4.5f, 1.5f, 3, -1, -1, 1.5f, -0.5f, 2, 3, 0}},
    {u"爵士乐", {4, 3, 1.5f, 2.5f, -1.5f, -1.5f, 0, 1.5f, 3, 4, 0}},
    {u"拉丁音乐", {4.5f, 3, 0, 0, -1.5f, -1.5f, -1.5f, 0, 3, 4.5f, 0}},
    {u"扩音器", {6, 4, 0, 0, -2, 0, -1, -5, 5, 1, 0}},
    {u"沙发音乐", {-3, -1.5f, -0.5f, 1.5f, 4, 2.5f, 0, -1.5f, 2, 1, 0}},
    {u"钢琴", {3, 2, 0, 2.5f, 3, 1.5f, 3.5f, 4.5f, 3, 3.5f, 0}},
    {u"流行音乐", {-1.5f, -1, 0, 2, 4, 4, 2, 0, -1, -1.5f, 0}},
    {u"节奏布鲁斯", {3, 7, 6, 1.5f, -2, -1.5f, 2.5f, 2.8f, 3, 3.5f, 0}},
    {u"摇滚乐", {5, 4.2f, 3, 1.5f, -0.3f, -1, 0.5f, 2.8f, 3.5f, 4.6f, 0}},
    {u"小型扬声器", {5.8f, 4.5f, 3.5f, 2.8f, 1.5f, 0, -1, -2.5f, -3.5f, -4, 0}},
    {u"朗诵", {-3.2f, -0.4f, 0, 0.5f, 3.3f, 4.7f, 4.7f, 4.5f, 2.8f, 0, 0}},
    {u"高音增强", {0, 0, 0, 0, 0, 1.5f, 2.8f, 3.6f, 4.5f, 5.8f, 0}},
    {u"高音减弱", {0, 0, 0, 0, 0, -1.5f, -2.8f, -3.4f, -4.2f, -5.6f, 0}},
    {u"人声增强", {-1.5f, -3, -3, 1.5f, 4, 4, 3, 1.5f, 0, -1.5f, 0}},
}};

// Evaluated at compile time by the assert below. An entry left out of the table would have a null
// name, whose length cannot be taken in a constant expression, so that stops the build as well.
constexpr bool NamesFit() {
    for (const Preset& p : kPresets) {
        if (std::u16string_view(p.name).size() > 6) return false;
    }
    return true;
}
static_assert(NamesFit(), "preset names are at most 6 UTF-16 units");

}  // namespace

const EqPresetRow* GetBuiltInEqPreset(int index) {
    // Tested while the index is still signed: -1 cast to size_t would become a huge subscript.
    if (index < 0 || index >= kEqPresetCount) return nullptr;
    return &kPresets[static_cast<std::size_t>(index)].row;
}

const char16_t* GetEqPresetName(int index) {
    if (index < 0 || index >= kEqPresetCount) return nullptr;
    return kPresets[static_cast<std::size_t>(index)].name;
}
