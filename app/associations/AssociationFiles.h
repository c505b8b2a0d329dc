#pragma once

#include <cstdint>
#include <string>

// Whole small text files as the association store reads and writes them. UTF-8 paths; any thread
// (the caller makes sure no two threads touch the same file).

enum class TextFileRead { Read, Missing, Refused };

// Refused: not a regular file, larger than maxBytes, or not readable whole.
TextFileRead ReadTextFile(const std::string& path, std::string& out, std::int64_t maxBytes);
// Makes the folder (and its parents) when missing and saves the text atomically: either the new
// text is in place or the old file is kept. A symbolic link is followed to its final target,
// which is saved in its own folder (the link stays a link, also when the target is missing yet).
// False on failure.
bool WriteTextFile(const std::string& path, const std::string& text);
// True when the file is gone afterwards (a missing file counts as removed).
bool RemoveTextFile(const std::string& path);
bool FileExists(const std::string& path);
