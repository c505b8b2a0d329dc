#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Md5Hash = std::array<std::uint8_t, 16>;

// MD5 (RFC 1321), fed in pieces. Not for security: the service signs requests with it.
// One object belongs to one thread at a time; the free functions are pure (any thread).
class Md5 {
public:
    Md5();
    void Update(const void* data, std::size_t length);
    // The digest of everything fed so far; the object must not be fed again afterwards.
    Md5Hash Finish();

private:
    void Transform(const std::uint8_t* block);

    std::array<std::uint32_t, 4> state_;
    std::uint64_t length_ = 0;  // bytes fed
    std::array<std::uint8_t, 64> buffer_{};
};

Md5Hash Md5Digest(const void* data, std::size_t length);
inline Md5Hash Md5Digest(std::string_view bytes) { return Md5Digest(bytes.data(), bytes.size()); }

// 32 lower-case hexadecimal digits.
std::string Md5Hex(const Md5Hash& digest);
