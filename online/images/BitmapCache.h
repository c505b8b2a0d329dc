#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/ByteLock.h"
#include "gui/surface/Surface.h"

// A fixed number of square pictures of the service's objects (covers and artist pictures in the
// lists), each fitted into S x S, for drawing. A missing picture is fetched through the picture
// cache (ImageFetch.h) while a placeholder shows; the windows repaint on NOTIFY_IMAGE_READY and
// then find the file. A slot lives 15 minutes from its last use; a new picture takes an expired
// slot, else the one used longest ago.
//
// Threads: the UI thread only; the lock guards Reset and Clear against each other. Times are
// platform::NowMs (64-bit, monotonic).
class BitmapCache {
public:
    static constexpr std::uint64_t kLifetimeMs = 900000;
    // The side of the scratch picture the placeholder is drawn on before it is scaled to S.
    static constexpr std::int32_t kPlaceholderScratch = 200;

    // The skin's default picture that the placeholders show (not owned; it lives as long as the
    // skin). Set by the application at start, before any window draws; null: the panel colour only.
    static void SetDefaultPicture(const Surface* picture);

    // Drops every slot and makes `slots` free ones of pictures fitted into size x size.
    void Reset(int slots, int size);
    // Drops every slot and the placeholder.
    void Clear();

    // The picture for drawing, or the placeholder while it is missing or does not decode; null
    // for an empty identifier. The surface belongs to the cache and stays valid until the next
    // Get, Reset or Clear.
    const Surface* Get(std::u16string_view id);

    // The slot holding the identifier, or -1.
    int FindSlot(std::u16string_view id) const;
    // The first slot that expired (free slots count as expired), else the one whose expiry is
    // the smallest (the first among equals); -1 when there are no slots.
    int PickVictim() const;
    // The placeholder for the current panel colour, drawn anew when that colour changed.
    const Surface& Placeholder();

    int Size() const { return size_; }
    int SlotCount() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        Surface picture;
        std::u16string id;         // empty when free
        std::uint64_t expiry = 0;  // 0 when free
    };

    ByteLock lock_;
    int size_ = 0;
    std::vector<Slot> slots_;
    Surface placeholder_;
    std::uint32_t placeholderColor_ = 0;
};
