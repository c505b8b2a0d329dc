#include "engine/decoders/pure/G719Transform.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace g719 {

namespace {

Complex Root(double turns) {
    const double a = -2.0 * std::numbers::pi * turns;
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

}  // namespace

Fft::Fft(int length) : length_(length) {
    int n = length, stride = 1;
    while (n > 1) {
        int radix = 0;
        for (const int p : {4, 2, 3, 5})
            if (n % p == 0) {
                radix = p;
                break;
            }
        if (radix == 0) break;  // a length with other factors is not used
        Stage s{radix, n / radix, stride, {}};
        s.twiddle.resize(static_cast<std::size_t>(n));
        for (int q = 0; q < s.span; ++q)
            for (int k = 0; k < radix; ++k) s.twiddle[q * radix + k] = Root(static_cast<double>(q * k) / n);
        stages_.push_back(std::move(s));
        n /= radix;
        stride *= radix;
    }
}

namespace {

// A complex value, or four of them side by side (GCC's and Clang's vector extension), for the
// butterflies below.
using Lanes = float __attribute__((vector_size(16)));
template <typename T>
struct Cx {
    T re, im;
};
template <typename T>
inline Cx<T> operator+(Cx<T> a, Cx<T> b) {
    return {a.re + b.re, a.im + b.im};
}
template <typename T>
inline Cx<T> operator-(Cx<T> a, Cx<T> b) {
    return {a.re - b.re, a.im - b.im};
}
template <typename T>
inline Cx<T> operator*(Cx<T> a, float g) {
    return {a.re * g, a.im * g};
}
template <typename T>
inline Cx<T> operator*(Cx<T> a, Complex w) {
    return {a.re * w.re - a.im * w.im, a.re * w.im + a.im * w.re};
}
// Multiplication by -i.
template <typename T>
inline Cx<T> TimesMinusI(Cx<T> a) {
    return {a.im, -a.re};
}

// One radix-P DFT of a[0..P-1], output k times its twiddle w[k] (w[0] is 1).
template <int P, typename T>
inline void Butterfly(const Cx<T> (&a)[P], const Complex* w, Cx<T> (&b)[P]) {
    if constexpr (P == 4) {
        const Cx<T> s02 = a[0] + a[2], d02 = a[0] - a[2], s13 = a[1] + a[3], d13 = TimesMinusI(a[1] - a[3]);
        b[0] = s02 + s13;
        b[1] = (d02 + d13) * w[1];
        b[2] = (s02 - s13) * w[2];
        b[3] = (d02 - d13) * w[3];
    } else if constexpr (P == 2) {
        b[0] = a[0] + a[1];
        b[1] = (a[0] - a[1]) * w[1];
    } else if constexpr (P == 3) {
        // cos(2 pi / 3) = -1/2, sin(2 pi / 3) = sqrt(3) / 2
        constexpr float kSin = 0.86602540378443864676f;
        const Cx<T> sum = a[1] + a[2], diff = a[1] - a[2];
        const Cx<T> mid = a[0] - sum * 0.5f;
        const Cx<T> turn = TimesMinusI(diff) * kSin;
        b[0] = a[0] + sum;
        b[1] = (mid + turn) * w[1];
        b[2] = (mid - turn) * w[2];
    } else {
        constexpr float kC1 = 0.30901699437494742410f, kC2 = -0.80901699437494742410f;  // cos 2pi/5, 4pi/5
        constexpr float kS1 = 0.95105651629515357212f, kS2 = 0.58778525229247312917f;   // sin 2pi/5, 4pi/5
        const Cx<T> s14 = a[1] + a[4], d14 = a[1] - a[4], s23 = a[2] + a[3], d23 = a[2] - a[3];
        const Cx<T> m1 = a[0] + s14 * kC1 + s23 * kC2, m2 = a[0] + s14 * kC2 + s23 * kC1;
        const Cx<T> t1 = TimesMinusI(d14 * kS1 + d23 * kS2), t2 = TimesMinusI(d14 * kS2 - d23 * kS1);
        b[0] = a[0] + s14 + s23;
        b[1] = (m1 + t1) * w[1];
        b[2] = (m2 + t2) * w[2];
        b[3] = (m2 - t2) * w[3];
        b[4] = (m1 - t1) * w[4];
    }
}

inline float Load(const float* p, float) { return *p; }
inline Lanes Load(const float* p, Lanes) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(float* p, float v) { *p = v; }
inline void Store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// One stage over split real and imaginary parts, T lanes of t at a time (the stride s is a
// multiple of 4 in every stage but the first).
template <int P, typename T>
void RunStage(const float* xr, const float* xi, float* yr, float* yi, int m, int s, const Complex* twiddle) {
    constexpr int kLanes = sizeof(T) / sizeof(float);
    const int gap = s * m;
    for (int q = 0; q < m; ++q) {
        const Complex* w = twiddle + q * P;
        const float* ar = xr + s * q;
        const float* ai = xi + s * q;
        float* br = yr + s * P * q;
        float* bi = yi + s * P * q;
        for (int t = 0; t < s; t += kLanes) {
            Cx<T> a[P], b[P];
            for (int j = 0; j < P; ++j) a[j] = {Load(ar + t + j * gap, T{}), Load(ai + t + j * gap, T{})};
            Butterfly<P, T>(a, w, b);
            for (int k = 0; k < P; ++k) {
                Store(br + t + k * s, b[k].re);
                Store(bi + t + k * s, b[k].im);
            }
        }
    }
}

template <int P>
void RunStage(const float* xr, const float* xi, float* yr, float* yi, int m, int s, const Complex* twiddle) {
    if (s % 4 == 0)
        RunStage<P, Lanes>(xr, xi, yr, yi, m, s, twiddle);
    else
        RunStage<P, float>(xr, xi, yr, yi, m, s, twiddle);
}

}  // namespace

// Stockham's self-sorting decimation in frequency: each stage takes radix-point DFTs of the
// values span apart and multiplies by the twiddles, writing in an order that leaves the result
// in natural order at the end.
void Fft::Run(float* re, float* im, float* workRe, float* workIm) const {
    float *xr = re, *xi = im, *yr = workRe, *yi = workIm;
    for (const Stage& st : stages_) {
        const Complex* w = st.twiddle.data();
        switch (st.radix) {
            case 4:
                RunStage<4>(xr, xi, yr, yi, st.span, st.stride, w);
                break;
            case 2:
                RunStage<2>(xr, xi, yr, yi, st.span, st.stride, w);
                break;
            case 3:
                RunStage<3>(xr, xi, yr, yi, st.span, st.stride, w);
                break;
            default:
                RunStage<5>(xr, xi, yr, yi, st.span, st.stride, w);
                break;
        }
        std::swap(xr, yr);
        std::swap(xi, yi);
    }
    if (xr != re)
        for (int i = 0; i < length_; ++i) {
            re[i] = xr[i];
            im[i] = xi[i];
        }
}

// The DCT-IV through a complex FFT of half its length: pairs x[2n] + i x[N-1-2n] turned by
// exp(-i pi (4n + 1) / 4N), transformed, turned by exp(-i pi k / N); the real parts are the even
// outputs, the negated imaginary parts the odd ones from the top.
DctIv::DctIv(int length, float gain) : length_(length), fft_(length / 2) {
    const int half = length / 2;
    for (int n = 0; n < half; ++n) {
        const Complex before = Root((4.0 * n + 1) / (8.0 * length)) * gain;
        const Complex after = Root(n / (2.0 * length));
        beforeRe_.push_back(before.re);
        beforeIm_.push_back(before.im);
        afterRe_.push_back(after.re);
        afterIm_.push_back(after.im);
    }
}

void DctIv::Run(const float* in, float* out) const {
    const int n = length_, half = n / 2;
    float zr[kFrameLength / 2], zi[kFrameLength / 2], wr[kFrameLength / 2], wi[kFrameLength / 2];
    for (int i = 0; i < half; ++i) {
        const float a = in[2 * i], b = in[n - 1 - 2 * i];
        zr[i] = a * beforeRe_[i] - b * beforeIm_[i];
        zi[i] = a * beforeIm_[i] + b * beforeRe_[i];
    }
    fft_.Run(zr, zi, wr, wi);
    for (int k = 0; k < half; ++k) {
        out[2 * k] = zr[k] * afterRe_[k] - zi[k] * afterIm_[k];
        out[n - 1 - 2 * k] = -(zr[k] * afterIm_[k] + zi[k] * afterRe_[k]);
    }
}

namespace {

// The scale of the codec's transform: twice the orthonormal DCT-IV, and the output's 2^-9.
float TransformGain(int length) { return static_cast<float>(2.0 * std::sqrt(2.0 / length) / 512.0); }

}  // namespace

InverseTransform::InverseTransform()
    : long_(kFrameLength, TransformGain(kFrameLength)),
      short_(kFrameLength / 4, TransformGain(kFrameLength / 4)) {
    window_.resize(2 * kFrameLength);
    for (int i = 0; i < 2 * kFrameLength; ++i)
        window_[i] = static_cast<float>(std::sin(std::numbers::pi * (i + 0.5) / (2 * kFrameLength)));
    const int shortLength = kFrameLength / 2;
    shortWindow_.resize(shortLength);
    for (int i = 0; i < shortLength; ++i)
        shortWindow_[i] = static_cast<float>(std::sin(std::numbers::pi * (i + 0.5) / shortLength));
}

void InverseTransform::Run(const float (&coefficients)[kFrameLength], bool transient,
                           float (&out)[2 * kFrameLength]) const {
    constexpr int kN = kFrameLength, kHalf = kN / 2;
    float alias[kN];
    if (!transient) {
        long_.Run(coefficients, alias);
    } else {
        // Four short transforms of 240 coefficients, each unfolded to 480 values, windowed and
        // overlapped 240 apart; the first block's first quarter and the last block's last quarter
        // lie outside the frame, the quarters next to them are left unwindowed. Then reversed.
        constexpr int kShort = kN / 4, kSeg = kN / 2, kQ = kSeg / 4;
        for (float& v : alias) v = 0.0f;
        for (int block = 0; block < 4; ++block) {
            float a[kShort];
            short_.Run(coefficients + block * kShort, a);
            float unfolded[kSeg];
            for (int i = 0; i < kQ; ++i) {
                unfolded[i] = a[kQ + i];
                unfolded[kQ + i] = -a[2 * kQ - 1 - i];
                unfolded[2 * kQ + i] = -a[kQ - 1 - i];
                unfolded[3 * kQ + i] = -a[i];
            }
            const int origin = block * kShort - kQ;  // where unfolded[0] lies in the frame
            for (int i = 0; i < kSeg; ++i) {
                const int at = origin + i;
                if (at < 0 || at >= kN) continue;
                const bool flat = (block == 0 && i < 2 * kQ) || (block == 3 && i >= 2 * kQ);
                alias[at] += flat ? unfolded[i] : unfolded[i] * shortWindow_[i];
            }
        }
        for (int i = 0; i < kHalf; ++i) std::swap(alias[i], alias[kN - 1 - i]);
    }
    // Unfold the 960 aliased values to the 1,920 of the lapped transform.
    for (int i = 0; i < kHalf; ++i) {
        out[i] = alias[kHalf + i];
        out[kHalf + i] = -alias[kN - 1 - i];
        out[kN + i] = -alias[kHalf - 1 - i];
        out[3 * kHalf + i] = -alias[i];
    }
}

const InverseTransform& SharedInverseTransform() {
    static const InverseTransform transform;
    return transform;
}

}  // namespace g719
