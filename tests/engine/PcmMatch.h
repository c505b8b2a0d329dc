#pragma once

#include <cstdint>
#include <string>

// How closely one 16-bit interleaved PCM signal follows another (a lossy decode against a
// reference decode of the same file): the lag of `a` behind `b` in sample frames where the first
// channel correlates best (searched within +-maxLag, over up to 16,384 frames behind the first
// maxLag), that correlation, and the ratio of their RMS levels there.
struct PcmMatch {
    int lag = 0;
    double correlation = 0;
    double levelRatio = 0;
};

PcmMatch MatchPcm16(const std::string& a, const std::string& b, int channels, int maxLag = 3000);
