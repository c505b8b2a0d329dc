/*
 * Keeps decoded pictures in a fixed row of slots and hands out pointers into them. Get looks for
 * the identifier in the slots, then for its file on disk, and only then overwrites a slot; a step
 * that fails yields the shared placeholder instead. Reset has to set the slot count and side
 * first, since without slots Get can return nothing but the placeholder.
 */
#include "online/images/BitmapCache.h"

#include "gui/image/ImageLoad.h"
#include "gui/toolkit/Theme.h"
#include "online/images/ImageFetch.h"
#include "platform/Clock.h"

namespace {

// UI thread only.
const Surface* gDefaultPicture = nullptr;

}  // namespace

void BitmapCache::SetDefaultPicture(const Surface* picture) { gDefaultPicture = picture; }

void BitmapCache::Reset(int slots, int size) {
    ByteLockGuard guard(lock_);
    slots_.clear();
    slots_.resize(slots > 0 ? static_cast<std::size_t>(slots) : 0);
    // The placeholder is drawn size_ pixels wide, so it is dropped only when the side changes.
    if (size_ != size) placeholder_.Free();
    size_ = size;
}

void BitmapCache::Clear() {
    ByteLockGuard guard(lock_);
    slots_.clear();
    placeholder_.Free();
}

int BitmapCache::FindSlot(std::u16string_view id) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].id.empty() && slots_[i].id == id) return static_cast<int>(i);
    return -1;
}

int BitmapCache::PickVictim() const {
    if (slots_.empty()) return -1;
    const std::uint64_t now = platform::NowMs();
    int oldest = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // A free slot has expiry 0 and so passes this test. With now at 1000000 and expiries
        // 1300000, 0 and 900000, slot 1 is returned; with 1300000, 1100000 and 1200000 none has
        // expired and slot 1 wins as the smallest.
        if (slots_[i].expiry < now) return static_cast<int>(i);
        if (slots_[i].expiry < slots_[oldest].expiry) oldest = static_cast<int>(i);
    }
    return oldest;
}

const Surface& BitmapCache::Placeholder() {
    const std::uint32_t panel = Theme::PanelColor();
    if (!placeholder_.IsEmpty() && placeholderColor_ == panel) return placeholder_;
    placeholder_.Free();
    placeholderColor_ = panel;
    Surface scratch;
    if (size_ <= 0 || !placeholder_.Create(size_, size_, false) ||
        !scratch.Create(kPlaceholderScratch, kPlaceholderScratch, false)) {
        return placeholder_;
    }
    scratch.Fill(0xFF000000u | panel);
    if (gDefaultPicture && !gDefaultPicture->IsEmpty()) {
        scratch.SetColor((Theme::TextColor(true) & 0x00FFFFFFu) | 0x40000000u);
        scratch.DrawSurfaceTinted(*gDefaultPicture, 36, 36, 0);
    }
    // One pixel more on every side, so that the scratch's outermost rows fall outside.
    placeholder_.DrawSurfaceScaled(scratch, -1, -1, size_ + 2, size_ + 2);
    placeholder_.SetOpaque();
    return placeholder_;
}

const Surface* BitmapCache::Get(std::u16string_view id) {
    if (id.empty()) return nullptr;
    // 1.
    const int found = FindSlot(id);
    if (found >= 0) {
        // Each use renews the expiry by the same amount, so the smallest expiry is also the oldest
        // use, which PickVictim relies on.
        slots_[found].expiry = platform::NowMs() + kLifetimeMs;
        return &slots_[found].picture;
    }
    // 2.
    std::u16string path;
    // Asked before a victim is picked, so a picture still on its way pushes nothing out.
    if (!GetImageFile(id, nullptr, path)) return &Placeholder();
    // 3.
    const int victim = PickVictim();
    if (victim < 0) return &Placeholder();
    // 4. A picture that does not decode leaves the slot free for the next.
    Slot& slot = slots_[victim];
    // Emptied before loading: the identifier and expiry are set only after success, so FindSlot
    // never matches a failed picture.
    slot = Slot();
    if (!LoadSurfaceFromFile(slot.picture, path) || !slot.picture.FitInto(size_, size_)) {
        slot.picture.Free();
        return &Placeholder();
    }
    slot.id = std::u16string(id);
    slot.expiry = platform::NowMs() + kLifetimeMs;
    return &slot.picture;
}
