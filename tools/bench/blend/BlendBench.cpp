// bench-blend: what the per-frame pixel work of an 800 x 600 window costs.
//
// Each row is one kernel over a whole 800 x 600 frame, timed over enough frames to take about
// half a second; the figure is milliseconds per frame and megapixels per second. The copy of the
// same bytes (memcpy) is the floor that every kernel is compared with.
//
//   bench-blend [frames]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "gui/surface/AlphaMask.h"
#include "gui/surface/Surface.h"

namespace {

constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 600;

// A picture with every kind of alpha: transparent, opaque and the values between.
void FillNoise(Surface& s, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (std::int32_t y = 0; y < s.Height(); ++y) {
        std::uint32_t* row = s.Row(y);
        for (std::int32_t x = 0; x < s.Width(); ++x) {
            std::uint32_t p = random();
            const std::uint32_t kind = (p >> 24) % 4;
            if (kind == 0) p &= 0x00FFFFFFu;
            if (kind == 1) p |= 0xFF000000u;
            row[x] = p;
        }
    }
}

double MillisecondsPerFrame(int frames, const std::function<void()>& frame) {
    frame();  // warm up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    Surface back, src, plain;
    if (!back.Create(kWidth, kHeight, false) || !src.Create(kWidth, kHeight, true) ||
        !plain.Create(kWidth, kHeight, false)) {
        std::fprintf(stderr, "bench-blend: cannot make the surfaces\n");
        return 1;
    }
    FillNoise(back, 1);
    FillNoise(src, 2);
    FillNoise(plain, 3);
    AlphaMask mask;
    src.CopyAlphaToMask(mask);

    std::vector<std::uint32_t> a(static_cast<std::size_t>(kWidth) * kHeight), b(a.size());
    const double floor = MillisecondsPerFrame(frames, [&] { std::memcpy(a.data(), b.data(), a.size() * 4); });

    struct Row {
        const char* name;
        std::function<void()> frame;
    };
    const Row rows[] = {
        {"copy (DrawSurface opaque)", [&] { back.DrawSurface(plain, 0, 0, true); }},
        {"alpha blit (DrawSurface)", [&] { back.DrawSurface(src, 0, 0, false); }},
        {"constant alpha 128, no alpha", [&] { back.DrawSurfaceAlpha(plain, 0, 0, 128); }},
        {"constant alpha 128 with alpha", [&] { back.DrawSurfaceAlpha(src, 0, 0, 128); }},
        {"tint blend", [&] {
             back.SetColor(0xC0FF8040u);
             back.DrawSurfaceTinted(src, 0, 0, 64);
         }},
        {"fill rect, colour alpha 128", [&] {
             back.SetColor(0x80336699u);
             back.FillRect(0, 0, kWidth, kHeight);
         }},
        {"alpha union with a mask", [&] { back.UnionAlphaMask(mask, 0, 0, 255); }},
        {"premultiply", [&] {
             back.Premultiply();
             back.SetOpaque();
         }},
        {"scaled draw 400x300 -> 800x600", [&] {
             src.SetClipRect(0, 0, 400, 300);
             back.DrawSurfaceScaled(src, 0, 0, kWidth, kHeight);
             src.SetClipRect(0, 0, kWidth, kHeight);
         }},
    };

    const double pixels = static_cast<double>(kWidth) * kHeight;
    std::printf("%d x %d, %d frames per figure\n", kWidth, kHeight, frames);
    std::printf("%-34s %9s %10s %8s\n", "kernel", "ms/frame", "Mpixel/s", "x memcpy");
    std::printf("%-34s %9.3f %10.1f %8.2f\n", "memcpy of the frame (floor)", floor, pixels / floor / 1000.0, 1.0);
    for (const Row& row : rows) {
        const double ms = MillisecondsPerFrame(frames, row.frame);
        std::printf("%-34s %9.3f %10.1f %8.2f\n", row.name, ms, pixels / ms / 1000.0, ms / floor);
    }
    return 0;
}
