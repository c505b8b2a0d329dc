/*
 * Tells an image's kind from its leading two bytes alone: both path functions open the file, hand
 * it to FirstBytesType and end in the same switch, so the name's extension plays no part.
 */
#include "gui/image/ImageFileType.h"

#include "core/io/FileSource.h"

namespace {

ImageFileType FirstBytesType(FileSource& file) {
    std::uint8_t head[2];
    if (file.ReadFully(head, 2) != 2) return ImageFileType::Unknown;
    return ImageFileTypeOfBytes(head, 2);
}

}  // namespace

ImageFileType ImageFileTypeOfBytes(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < 2) return ImageFileType::Unknown;
    // The first byte becomes the high half, so the bytes 0x42 0x4D give 0x424D; nothing after them
    // is checked, so a match is a hint, not proof.
    switch (bytes[0] << 8 | bytes[1]) {
        case 0x424D: return ImageFileType::Bmp;
        case 0x4749: return ImageFileType::Gif;
        case 0xFFD8: return ImageFileType::Jpeg;
        case 0x8950: return ImageFileType::Png;
        case 0x3842: return ImageFileType::Psd;
        case 0x524C: return ImageFileType::Rle;
        default: return ImageFileType::Unknown;
    }
}

ImageFileType GetImageFileType(std::u16string_view path) {
    FileSource file;
    if (path.empty() || !file.Open(path)) return ImageFileType::Unknown;
    return FirstBytesType(file);
}

ImageFileType GetImageFileTypeA(std::string_view path) {
    FileSource file;
    if (path.empty() || !file.OpenAnsiPath(path)) return ImageFileType::Unknown;
    return FirstBytesType(file);
}
