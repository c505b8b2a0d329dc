#include "tests/support/G719Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

std::string G719Fixture(const std::string& name) {
    const std::string path = FixturePath("g719/" + name);
    std::string bytes = ReadWholeFile(path);
    // Every caller cuts frames out of these bytes, in tests and in fixtures alike: without them
    // the test ends here, as a failure that names the file.
    if (bytes.empty()) throw std::runtime_error("the fixture " + path + " cannot be read");
    return bytes;
}

std::vector<std::int16_t> Samples16(const std::string& bytes, std::size_t first, std::size_t step) {
    std::vector<std::int16_t> out;
    for (std::size_t i = first; 2 * i + 1 < bytes.size(); i += step)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8)));
    return out;
}

double SnrDb(const std::vector<std::int16_t>& decoded, const std::vector<std::int16_t>& reference) {
    const std::size_t n = std::min(decoded.size(), reference.size());
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < n; ++i) {
        signal += static_cast<double>(reference[i]) * reference[i];
        const double d = static_cast<double>(decoded[i]) - reference[i];
        noise += d * d;
    }
    if (noise == 0) return 200;
    return 10 * std::log10(signal / noise);
}
