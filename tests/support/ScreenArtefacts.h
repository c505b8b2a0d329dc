#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/XvfbDesktop.h"

// The pixels of a part of a picture, made opaque (0xFFRRGGBB), row by row; what lies outside the
// picture is black.
std::vector<std::uint32_t> OpaquePixels(const XwdPicture& picture, std::int32_t x0, std::int32_t y0,
                                        std::int32_t w, std::int32_t h);
// Writes the pixels as artefacts/NAME (a PNG) in the build folder, for a person to look at.
void KeepArtefact(const std::vector<std::uint32_t>& pixels, std::int32_t w, std::int32_t h,
                  const std::string& name);
