#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The owner of one file opened for writing (created or truncated). Belongs to one thread at a
// time; the destructor closes (without reporting). Files that hold settings, lists or secrets are
// not written through this directly but saved whole with SaveFileAtomically (AtomicFile.h).
class FileWriter {
public:
    FileWriter() = default;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter() { Close(); }

    // Closes first, then creates or truncates the file for reading and writing. The UTF-16 path
    // becomes UTF-8; an empty path, a NUL or a lone surrogate in it fails. Only a regular file
    // (or a new one) opens: a folder, FIFO or device fails. False on failure.
    bool Open(std::u16string_view path);
    // The same for a narrow path, whose bytes are the file name as they are (UTF-8 on this system).
    bool OpenAnsiPath(std::string_view path);

    // Writes `count` bytes; returns how many the stream took (0 without a file or for count <= 0).
    // Bytes taken may still sit in the stream's buffer: Close reports whether they reached the file.
    std::int64_t Write(const void* bytes, std::int64_t count);
    // False for null or empty text; true when every byte was taken.
    bool WriteText(const char* text);
    bool WriteString(std::string_view text);

    // Closes and forgets the stream. True when everything written reached the file (or nothing
    // was open); false when flushing or closing failed.
    bool Close();

    bool IsOpen() const { return file_ != nullptr; }

private:
    bool OpenNative(const std::string& nativePath);

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
};
