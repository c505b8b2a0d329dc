/*
 * Cuts a rectangle out of a screen picture as opaque pixels and writes such pixels to a PNG in the
 * build folder.
 */
#include "tests/support/ScreenArtefacts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ImageEncoder.h"

std::vector<std::uint32_t> OpaquePixels(const XwdPicture& picture, std::int32_t x0, std::int32_t y0,
                                        std::int32_t w, std::int32_t h) {
    // Starting from opaque black lets the loop skip whatever lies outside the picture: with x0 =
    // -2, columns 0 and 1 stay black and column 2 takes picture column 0.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xFF000000u);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const std::int32_t sx = x0 + x, sy = y0 + y;
            if (sx >= 0 && sy >= 0 && sx < picture.w && sy < picture.h)
                pixels[static_cast<std::size_t>(y) * w + x] = picture.At(sx, sy) | 0xFF000000u;
        }
    return pixels;
}

void KeepArtefact(const std::vector<std::uint32_t>& pixels, std::int32_t w, std::int32_t h,
                  const std::string& name) {
    const std::string folder = std::string(KELVARO_BINARY_DIR) + "/artefacts";
    ::mkdir(folder.c_str(), 0755);
    // A failed write marks the test as failed but does not end it.
    EXPECT_TRUE(platform::WritePngFile(folder + "/" + name, pixels.data(), w, h)) << name;
}
