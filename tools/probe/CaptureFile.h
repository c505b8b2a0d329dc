#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The WAV file the probe writes what the player played into (48 kHz, 16-bit, stereo): the header
// first with a size of 0, the samples as they come, the header again over it at the end.
class CaptureFile {
public:
    // False when the file cannot be made.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // Appends the samples (nothing when not open).
    void Append(const std::vector<std::int16_t>& samples);
    // Writes the final header and flushes; false when any write failed (also earlier ones).
    bool Finish();

private:
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_;
    std::uint64_t written_ = 0;
    bool failed_ = false;
};
