#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gui/surface/Surface.h"

// Up to four pictures, each fitted into 256 x 256 keeping its proportions, in the order they were
// added; what comes beyond four is ignored. Not locked: its owner guards it.
class PictureSet {
public:
    static constexpr int kMaxPictures = 4;
    static constexpr std::int32_t kPictureSide = 256;

    int Count() const { return count_; }
    bool IsFull() const { return count_ >= kMaxPictures; }
    // Picture i for 0 <= i < Count(), else null.
    const Surface* At(int i) const { return i >= 0 && i < count_ ? &pictures_[i] : nullptr; }

    // Loads the file (a picture file or a registered memory file) into the next picture. False,
    // with nothing added, for an empty path, a full set or a file that does not decode.
    bool AddFromFile(std::u16string_view path);
    // The same for a picture embedded in a tag: decoded from memory, under a memory-file name of
    // its own for each call, so that several threads may do it at once and no file is written.
    bool AddFromTagBytes(const void* bytes, int size);
    // Moves the pictures of `other` in after the ones held, as far as there is room.
    void Append(PictureSet&& other);
    void Clear();

private:
    bool AddDecoded(Surface&& picture);

    std::array<Surface, kMaxPictures> pictures_;
    int count_ = 0;
};
