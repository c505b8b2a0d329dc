#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The ITU-T G.719 reference vectors of the shared fixtures (g719/README.md): coded mono frames
// and the standard's own decoder's output for them.

// The bytes of fixtures/g719/<name>. Throws when it cannot be read (the test fails naming the path).
std::string G719Fixture(const std::string& name);

// 16-bit little-endian samples; every `step`-th from `first` (one channel of interleaved PCM).
std::vector<std::int16_t> Samples16(const std::string& bytes, std::size_t first = 0, std::size_t step = 1);

// The signal-to-noise ratio of `decoded` against `reference` in dB over the shorter length
// (200 when they are identical).
double SnrDb(const std::vector<std::int16_t>& decoded, const std::vector<std::int16_t>& reference);
