/*
 * Turns lyric text from a tag into a short-lived memory file and has the document load it by name.
 * The sink's callbacks pass their text to one of two loaders, which copy it into a buffer and give
 * that to a registration object. The entry lives only as long as that object, so the load must
 * finish within its lifetime.
 */
#include "online/lyrics/EmbeddedLyrics.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/io/MemoryFileRegistry.h"
#include "online/lyrics/LyricDocument.h"

namespace {

std::u16string NextEmbeddedLyricName() {
    // Atomic, so loads on different threads draw different numbers; the first gets 1.
    static std::atomic<std::uint64_t> counter{0};
    std::u16string name = u"KELVARO.INTERNAL.";
    for (char c : std::to_string(counter.fetch_add(1) + 1)) name.push_back(static_cast<char16_t>(c));
    name += u".lrc";
    return name;
}

// Holds a copy of the text and its registry entry; both go on every way out.
class RegisteredLyric {
public:
    RegisteredLyric(std::unique_ptr<std::uint8_t[]> data, std::size_t size)
        : name_(NextEmbeddedLyricName()), data_(std::move(data)) {
        registered_ = RegisterMemoryFile(name_, data_.get(), static_cast<std::int64_t>(size));
    }
    ~RegisteredLyric() {
        // Runs before the members are destroyed, so the entry goes while its bytes still exist.
        if (registered_) UnregisterMemoryFile(name_);
    }
    RegisteredLyric(const RegisteredLyric&) = delete;
    RegisteredLyric& operator=(const RegisteredLyric&) = delete;

    bool Load(LyricDocument& document) const { return registered_ && document.LoadFile(name_, nullptr); }

private:
    std::u16string name_;
    std::unique_ptr<std::uint8_t[]> data_;
    bool registered_ = false;
};

}  // namespace

bool LoadEmbeddedLyricBytes(LyricDocument& document, const char* bytes, std::size_t length) {
    std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[length == 0 ? 1 : length]);
    if (!copy) return false;
    // With length 0 the pointer may be null, which memcpy does not allow.
    if (length > 0) std::memcpy(copy.get(), bytes, length);
    // The temporary lives until the end of this statement, after Load has returned.
    return RegisteredLyric(std::move(copy), length).Load(document);
}

bool LoadEmbeddedLyricWide(LyricDocument& document, const char16_t* units, std::size_t count) {
    // A byte order mark in this machine's order in front, so the reader takes the units as they
    // are. No terminating unit: the registry knows the size, and a zero would become text.
    const std::size_t bytes = (count + 1) * sizeof(char16_t);
    // Three units take (3 + 1) * 2 = 8 bytes: 2 for the mark, 6 for the text.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[bytes]);
    if (!buffer) return false;
    const char16_t mark = 0xFEFF;
    std::memcpy(buffer.get(), &mark, sizeof mark);
    if (count > 0) std::memcpy(buffer.get() + sizeof mark, units, count * sizeof(char16_t));
    return RegisteredLyric(std::move(buffer), bytes).Load(document);
}

bool EmbeddedLyricSink::HasLines() const {
    ByteLockGuard guard(document_.lock);
    return !document_.lines.empty();
}

void EmbeddedLyricSink::OnLyrics(const char* bytes, int length) {
    // LoadFile clears the document first, so without the check a later tag would wipe lines
    // already found. A negative length would become a huge size in the cast.
    if (length < 0 || HasLines()) return;
    LoadEmbeddedLyricBytes(document_, bytes, static_cast<std::size_t>(length));
}

void EmbeddedLyricSink::OnLyricsWide(const char16_t* text, int count) {
    if (count < 0 || HasLines()) return;
    LoadEmbeddedLyricWide(document_, text, static_cast<std::size_t>(count));
}
