#pragma once

#include <cstddef>

// Trims the picture cache folder at the service stop: every picture file ("*.image", directly in
// the folder) whose last write is more than 24 hours away from now is deleted (so is one whose
// time cannot be read); of those left, the oldest go while more than 500 remain. Sub-folders and
// any other file are never touched. The fetch worker must have ended. Any thread; blocking.
inline constexpr std::size_t kMaxCachedImages = 500;
void PurgeImageCache();
