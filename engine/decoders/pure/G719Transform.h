#pragma once

#include <vector>

#include "engine/decoders/pure/G719Tables.h"

// The inverse transform of the G.719 codec: DCT-IVs of 960 and 240 points through complex FFTs
// of 480 and 120 points (mixed radix, 480 = 4 x 4 x 2 x 3 x 5 and 120 = 4 x 2 x 3 x 5), the time
// domain aliasing of the modulated lapped transform and the four short blocks of a transient
// frame. Built once; then const, any thread.
namespace g719 {

// A complex number with plain arithmetic (no care for infinities, which the codec never has).
struct Complex {
    float re = 0, im = 0;
};
inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
inline Complex operator*(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Complex operator*(Complex a, float g) { return {a.re * g, a.im * g}; }
inline Complex Conj(Complex a) { return {a.re, -a.im}; }

// A forward DFT (exp(-2 pi i nk / N)) of a length whose factors are 2, 3, 4 and 5, unscaled.
class Fft {
public:
    explicit Fft(int length);
    int Length() const { return length_; }
    // Transforms the values with real parts `re` and imaginary parts `im` in place; the work
    // arrays hold Length() values of scratch each.
    void Run(float* re, float* im, float* workRe, float* workIm) const;

private:
    struct Stage {
        int radix;
        int span;  // m: the length of the sub-transforms after this stage
        int stride;
        std::vector<Complex> twiddle;  // span x radix
    };
    int length_;
    std::vector<Stage> stages_;
};

// A DCT-IV of `length` points, X[k] = gain x sum x[n] cos(pi / N (n + 1/2)(k + 1/2)).
class DctIv {
public:
    DctIv(int length, float gain);
    void Run(const float* in, float* out) const;

private:
    int length_;
    Fft fft_;
    std::vector<float> beforeRe_, beforeIm_, afterRe_, afterIm_;
};

// The time signal of one frame before its window: 1,920 values, from the 960 coefficients of a
// stationary frame or the four blocks of 240 of a transient one. In output sample units.
class InverseTransform {
public:
    InverseTransform();
    void Run(const float (&coefficients)[kFrameLength], bool transient, float (&out)[2 * kFrameLength]) const;

    // The sine window of the long transform (1,920 values).
    const float* Window() const { return window_.data(); }

private:
    DctIv long_, short_;
    std::vector<float> window_, shortWindow_;
};

// The process's one transform (its tables are made on first use).
const InverseTransform& SharedInverseTransform();

}  // namespace g719
