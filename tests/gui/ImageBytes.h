#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/MemoryFileRegistry.h"
#include "gui/image/ImageLoad.h"
#include "gui/surface/Surface.h"

// Byte builders for image fixtures, and loading them from a registered memory file.
using Bytes = std::vector<std::uint8_t>;

inline void PutLe32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutBe32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutBe16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
inline void Append(Bytes& b, std::initializer_list<int> values) {
    for (const int v : values) b.push_back(static_cast<std::uint8_t>(v));
}

inline Bytes RleHeaderBytes(std::uint32_t w, std::uint32_t h, std::uint32_t flags = 1) {
    Bytes b;
    PutLe32(b, 0xF1454C52u);
    PutLe32(b, w);
    PutLe32(b, h);
    PutLe32(b, flags);
    return b;
}

// A PSD with empty sections: header, three zero lengths, the compression, then `data`. The fixed
// part is written into bytes sized once: grown byte by byte from a short start, the vector's
// reallocation paths are what GCC 12 at -O3 misreads as overflows.
inline Bytes Psd(std::uint16_t channels, std::uint32_t w, std::uint32_t h, std::uint16_t compression,
                 const Bytes& data, std::uint16_t version = 1, std::uint16_t depth = 8, std::uint16_t mode = 3) {
    constexpr std::size_t kFixed = 26 + 3 * 4 + 2;
    Bytes b(kFixed + data.size(), 0);
    std::uint8_t* p = b.data();
    auto be = [&p](std::uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) *p++ = static_cast<std::uint8_t>(v >> (8 * i));
    };
    for (const char c : {'8', 'B', 'P', 'S'}) *p++ = static_cast<std::uint8_t>(c);
    be(version, 2);
    p += 6;  // reserved
    be(channels, 2);
    be(h, 4);
    be(w, 4);
    be(depth, 2);
    be(mode, 2);
    p += 3 * 4;  // colour mode data, image resources, layer and mask information: all empty
    be(compression, 2);
    std::copy(data.begin(), data.end(), p);
    return b;
}

// Registers the bytes under the name for the test's scope.
class MemoryImage {
public:
    MemoryImage(std::u16string name, Bytes bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {
        RegisterMemoryFile(name_, bytes_.data(), static_cast<std::int64_t>(bytes_.size()));
    }
    ~MemoryImage() { UnregisterMemoryFile(name_); }
    MemoryImage(const MemoryImage&) = delete;
    MemoryImage& operator=(const MemoryImage&) = delete;

    bool Load(Surface& s) const { return LoadSurfaceFromFile(s, name_); }
    const std::u16string& name() const { return name_; }

private:
    std::u16string name_;
    Bytes bytes_;
};
