/*
 * Streams 16-bit samples to disk behind a 44-byte WAV header whose size is known only at the end,
 * so the calls go Open, Append, Finish, and a failed write is kept in failed_ for Finish to
 * report.
 */
#include "tools/probe/CaptureFile.h"

#include "tools/probe/WavFileHeader.h"

bool CaptureFile::Open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) return false;
    std::uint8_t header[44];
    WriteWavFileHeader(header, PlayedPcmFormat(), 0);
    // A short header write still returns true here.
    if (std::fwrite(header, 1, sizeof header, file_.get()) != sizeof header) failed_ = true;
    return true;
}

void CaptureFile::Append(const std::vector<std::int16_t>& samples) {
    if (!file_ || samples.empty()) return;
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Low byte first, as WAV wants: -2 is 0xFFFE and goes out as FE FF.
        const auto u = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(u);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) failed_ = true;
    written_ += bytes.size();
}

bool CaptureFile::Finish() {
    if (!file_) return !failed_;
    std::uint8_t header[44];
    WriteWavFileHeader(header, PlayedPcmFormat(), written_);
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, file_.get()) != sizeof header ||
        std::fflush(file_.get()) != 0) {
        failed_ = true;
    }
    return !failed_;
}
