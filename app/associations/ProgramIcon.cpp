/*
 * Checks the header of the embedded icon and, when it is a square PNG, hands out its bytes or
 * builds the theme path to store it under. Both calls fetch the resource afresh and share no
 * state.
 */
#include "app/associations/ProgramIcon.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/Resources.h"

namespace {

// The width and height of a PNG from its IHDR chunk; 0 when the bytes are no PNG.
std::uint32_t SquarePngSide(std::span<const unsigned char> png) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The height field ends at byte 24, so this size test has to come first: the reads below have
    // no bounds checks of their own.
    if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
        std::string_view(reinterpret_cast<const char*>(png.data()) + 12, 4) != "IHDR")
        return 0;
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 |
               std::uint32_t{png[at + 3]};
    };
    const std::uint32_t width = u32(16), height = u32(20);
    // A 256x128 image or a side above 1024 also gives 0, which both callers take as no icon.
    return width == height && width > 0 && width <= 1024 ? width : 0;
}

}  // namespace

std::string_view ProgramIconPng() {
    const std::span<const unsigned char> png = platform::FindProgramResource("APPICON");
    if (SquarePngSide(png) == 0) return {};
    return {reinterpret_cast<const char*>(png.data()), png.size()};
}

std::string ProgramIconPath(const std::string& dataFolder) {
    const std::uint32_t side = SquarePngSide(platform::FindProgramResource("APPICON"));
    if (side == 0 || dataFolder.empty()) return {};
    const std::string size = std::to_string(side);
    return dataFolder + "icons/hicolor/" + size + "x" + size + "/apps/" + std::string(kProgramIconName) + ".png";
}
