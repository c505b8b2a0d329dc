#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "gui/surface/AlphaMask.h"
#include "gui/surface/Surface.h"

// A w x h surface holding the pixels given top row first (the rest, if any, 0).
inline Surface MakeSurface(std::int32_t w, std::int32_t h, bool hasAlpha,
                           std::initializer_list<std::uint32_t> pixels) {
    Surface s;
    EXPECT_TRUE(s.Create(w, h, hasAlpha));
    s.Fill(0);
    std::size_t i = 0;
    for (const std::uint32_t p : pixels) {
        s.Row(static_cast<std::int32_t>(i / w))[i % w] = p;
        ++i;
    }
    return s;
}

inline Surface FlatSurface(std::int32_t w, std::int32_t h, std::uint32_t argb, bool hasAlpha = false) {
    Surface s;
    EXPECT_TRUE(s.Create(w, h, hasAlpha));
    s.Fill(argb);
    return s;
}

// Every pixel of the surface, top row first, whatever its clip.
inline std::vector<std::uint32_t> PixelsOf(const Surface& s) {
    std::vector<std::uint32_t> out;
    for (std::int32_t y = 0; y < s.Height(); ++y) out.insert(out.end(), s.Row(y), s.Row(y) + s.Width());
    return out;
}

inline std::vector<std::uint32_t> AlphasOf(const Surface& s) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t p : PixelsOf(s)) out.push_back(p >> 24);
    return out;
}

// The blue byte of every pixel (grey test pictures carry the same value in all three).
inline std::vector<std::uint32_t> BluesOf(const Surface& s) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t p : PixelsOf(s)) out.push_back(p & 255);
    return out;
}

inline std::vector<std::uint32_t> BytesOf(const AlphaMask& m) {
    std::vector<std::uint32_t> out;
    for (std::int32_t y = 0; y < m.Height(); ++y) out.insert(out.end(), m.Row(y), m.Row(y) + m.Width());
    return out;
}

constexpr std::uint32_t Grey(std::uint32_t v, std::uint32_t a = 0xFF) {
    return a << 24 | v << 16 | v << 8 | v;
}
