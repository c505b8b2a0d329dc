/*
 * Fills surfaces from picture files and program resources, and copies resources out to disk.
 * LoadSurfaceFromFile is the hub: the path's extension sends a file straight to the PSD or RLE
 * decoder, while the rest pass the size probes before the system decoder sees them. A resource
 * takes the same route under a temporary memory-file name.
 */
#include "gui/image/ImageLoad.h"

#include <algorithm>
#include <new>
#include <span>
#include <memory>

#include "core/io/FileSize.h"
#include "core/io/FileSource.h"
#include "core/io/FileWriter.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/util/FileOps.h"
#include "core/util/PathParts.h"
#include "gui/image/ImageLimits.h"
#include "gui/image/ImageProbes.h"
#include "gui/image/PsdImage.h"
#include "gui/image/RleImage.h"
#include "gui/surface/Surface.h"
#include "platform/ImageDecoder.h"
#include "platform/Resources.h"

namespace {

// The largest file handed to the system's decoder (a BMP of the surface limit is 64 MiB).
constexpr std::int64_t kMaxDecodedFileBytes = 96LL * 1024 * 1024;

using Probe = bool (*)(InputStream&, std::uint32_t&, std::uint32_t&);

// 3. False when a probe recognises the file and finds it too large.
bool PassesSizeProbes(FileSource& file) {
    static const Probe kProbes[] = {&ProbeGifSize, &ProbePngSize, &ProbeJpegSize};
    for (const Probe probe : kProbes) {
        // Each probe reads from the current position, so the stream is rewound before every try. A
        // file that none of them knows, such as a BMP, passes here and is bound by the byte and
        // pixel limits in DecodeWithSystem.
        if (!file.Seek(0, InputStream::kSeekFromStart)) return false;
        std::uint32_t w = 0, h = 0;
        // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass.
        if (probe(file, w, h)) return std::uint64_t{w} * h <= static_cast<std::uint64_t>(kMaxDecodedImagePixels);
    }
    return true;
}

// 4.
bool DecodeWithSystem(FileSource& file, Surface& surface) {
    const std::int64_t size = file.GetSize();
    if (size <= 0 || size > kMaxDecodedFileBytes || !file.Seek(0, InputStream::kSeekFromStart)) return false;
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    if (!bytes || file.ReadFully(bytes.get(), size) != size) return false;
    platform::DecodedImage image;
    if (!platform::DecodeImage(bytes.get(), static_cast<std::size_t>(size), Surface::kMaxPixels, image)) return false;
    // Freed before Create so that the file's bytes and the new surface are not held together.
    bytes.reset();
    if (!surface.Create(image.width, image.height, false)) return false;
    for (std::int32_t y = 0; y < image.height; ++y) {
        // Decoded rows lie back to back, width words each; the surface is addressed through Row
        // for every line.
        const std::uint32_t* src = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        std::copy(src, src + image.width, surface.Row(y));
    }
    surface.SetOpaque();
    return true;
}

}  // namespace

bool LoadSurfaceFromFile(Surface& surface, std::u16string_view path) {
    // 1.
    surface.Free();
    if (path.empty()) return false;
    FileSource file;
    if (!file.Open(path)) return false;
    // 2.
    if (HasExtension(path, u"PSD")) return DecodePsd(file, surface);
    if (HasExtension(path, u"RLE")) return DecodeRle(file, surface);
    // 3-4.
    if (!PassesSizeProbes(file) || !DecodeWithSystem(file, surface)) {
        surface.Free();
        return false;
    }
    return true;
}

bool LoadSurfaceFromResource(Surface& surface, std::string_view resourceName, std::u16string_view memoryFileName) {
    const std::span<const unsigned char> bytes = platform::FindProgramResource(resourceName);
    if (bytes.empty()) return false;
    if (!RegisterMemoryFile(memoryFileName, bytes.data(), static_cast<std::int64_t>(bytes.size()))) return false;
    LoadSurfaceFromFile(surface, memoryFileName);
    // Runs whether or not the decoding worked, so the name is free again for the next load.
    UnregisterMemoryFile(memoryFileName);
    return true;
}

bool ExtractResourceToFile(std::string_view resourceName, std::u16string_view path) {
    const std::span<const unsigned char> bytes = platform::FindProgramResource(resourceName);
    if (bytes.empty() || path.empty()) return false;
    std::int64_t existing = 0;
    if (TryGetFileSize(path, existing) && existing == static_cast<std::int64_t>(bytes.size())) return true;
    DeleteFileForced(path);
    FileWriter writer;
    if (!writer.Open(path)) return false;
    const bool written = writer.Write(bytes.data(), static_cast<std::int64_t>(bytes.size())) ==
                         static_cast<std::int64_t>(bytes.size());
    // Close comes first in the test so that it runs even after a failed write, and the file is
    // closed before it is deleted.
    if (!writer.Close() || !written) {
        DeleteFileForced(path);
        return false;
    }
    return true;
}
