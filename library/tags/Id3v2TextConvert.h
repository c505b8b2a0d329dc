#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The text converters of ID3v2 frames, chosen by the frame's encoding byte. Each converts the text
// up to its first terminator into UTF-8 in `out` and returns true; on false (a text outside the
// limits, an unknown encoding) `out` is left as it was. Pure functions: any thread, no lock.

// The longest text, in bytes, that the legacy and the UTF-16 converters take.
constexpr std::size_t kMaxId3v2ConvertBytes = 8192;

// Encoding 0: the configured legacy code page (GB18030 unless set otherwise), 1 to 8192 bytes.
bool ConvertAnsiText(std::string& out, const std::uint8_t* bytes, std::size_t length);

// Encodings 1 and 2: UTF-16 of 1 to 8192 bytes (cut to whole units). Little-endian unless
// `bigEndian` or a first unit of U+FFFE says the units are swapped; byte order marks and units
// above U+FFF0 are dropped.
bool ConvertUtf16Text(std::string& out, const std::uint8_t* bytes, std::size_t length, bool bigEndian);

// Encoding 3: UTF-8 copied as it stands, without a length limit.
bool ConvertUtf8Text(std::string& out, const std::uint8_t* bytes, std::size_t length);

// Dispatches on the encoding byte (0-3; anything else gives false).
bool ConvertId3v2Text(int encoding, std::string& out, const std::uint8_t* bytes, std::size_t length);

// The length of the string at `bytes` up to its terminator (one zero byte for encodings 0 and 3,
// two at an even offset for 1 and 2); `terminator` gets the terminator's size. Returns false when
// there is no terminator within `length`.
bool FindId3v2Terminator(int encoding, const std::uint8_t* bytes, std::size_t length,
                         std::size_t& textLength, std::size_t& terminator);
