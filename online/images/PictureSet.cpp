/*
 * Decodes pictures into a fixed array of four slots, with count_ as the next free one. Tag bytes
 * take the same route as files: they are registered as a memory file under a fresh name, loaded by
 * that name and unregistered when the call ends. Both ways finish in AddDecoded, which fits the
 * size and fills the slot.
 */
#include "online/images/PictureSet.h"

#include <atomic>
#include <string>
#include <utility>

#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "gui/image/ImageFileType.h"
#include "gui/image/ImageLoad.h"

namespace {

// The decoder is chosen by the name's extension for the program's own formats and by probing
// otherwise.
std::u16string NextTagPictureName(const void* bytes, int size) {
    // Atomic, so calls on several threads get different numbers; the first name ends in "#1".
    static std::atomic<std::uint64_t> counter{0};
    std::u16string name = u"KELVARO.CORE.IMAGE#" + Utf8ToWide(std::to_string(counter.fetch_add(1) + 1));
    switch (ImageFileTypeOfBytes(static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(size))) {
        case ImageFileType::Psd:
            name += u".psd";
            break;
        case ImageFileType::Rle:
            name += u".rle";
            break;
        default:
            break;
    }
    return name;
}

// Removes the memory file again on every way out.
class RegisteredPicture {
public:
    RegisteredPicture(std::u16string name, const void* bytes, int size) : name_(std::move(name)) {
        registered_ = RegisterMemoryFile(name_, bytes, size);
    }
    ~RegisteredPicture() {
        if (registered_) UnregisterMemoryFile(name_);
    }
    RegisteredPicture(const RegisteredPicture&) = delete;
    RegisteredPicture& operator=(const RegisteredPicture&) = delete;
    bool IsRegistered() const { return registered_; }
    const std::u16string& Name() const { return name_; }

private:
    std::u16string name_;
    bool registered_ = false;
};

}  // namespace

bool PictureSet::AddDecoded(Surface&& picture) {
    // Tested left to right, so an empty picture is never scaled, and a failure leaves count_ as it
    // was.
    if (IsFull() || picture.IsEmpty() || !picture.FitInto(kPictureSide, kPictureSide)) return false;
    pictures_[count_++] = std::move(picture);
    return true;
}

bool PictureSet::AddFromFile(std::u16string_view path) {
    if (path.empty() || IsFull()) return false;
    Surface picture;
    if (!LoadSurfaceFromFile(picture, path)) return false;
    return AddDecoded(std::move(picture));
}

bool PictureSet::AddFromTagBytes(const void* bytes, int size) {
    if (!bytes || size <= 0 || IsFull()) return false;
    RegisteredPicture file(NextTagPictureName(bytes, size), bytes, size);
    // The memory file outlives the decode, because `file` is destroyed after AddFromFile has
    // returned.
    return file.IsRegistered() && AddFromFile(file.Name());
}

void PictureSet::Append(PictureSet&& other) {
    // With three pictures held and two coming, the first is moved in and the second is freed by
    // the Clear below.
    for (int i = 0; i < other.count_ && !IsFull(); ++i) pictures_[count_++] = std::move(other.pictures_[i]);
    other.Clear();
}

void PictureSet::Clear() {
    for (Surface& picture : pictures_) picture.Free();
    count_ = 0;
}
