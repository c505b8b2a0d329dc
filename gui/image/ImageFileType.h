#pragma once

#include <cstdint>
#include <string_view>

// The kind of an image file by its first two bytes (read as a big-endian 16-bit value).
enum class ImageFileType : std::uint8_t {
    Unknown = 0,  // anything else, or the file cannot be read
    Bmp = 1,      // "BM"
    Gif = 2,      // "GI"
    Jpeg = 3,     // FF D8
    Png = 4,      // 89 50
    Psd = 5,      // "8B"
    Rle = 6,      // "RL", the skin's run-length format
};

// The type of the first two bytes; Unknown for fewer than two.
ImageFileType ImageFileTypeOfBytes(const std::uint8_t* bytes, std::size_t size);

// Opens the file by its own path (a registered memory file counts) and tests its first two bytes.
// Any thread.
ImageFileType GetImageFileType(std::u16string_view path);
// The same for a narrow path, taken as the UTF-8 bytes of the file name.
ImageFileType GetImageFileTypeA(std::string_view path);
