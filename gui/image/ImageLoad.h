#pragma once

#include <string_view>

class Surface;

// Turns image files and the program's own bitmaps into surfaces. Paths open through FileSource,
// so a path may name a memory file (MemoryFileRegistry.h). Any thread for files; the surface is
// the caller's.

// Decodes the file into the surface: a path ending in ".psd" (any case) goes to the PSD decoder,
// one ending in ".rle" to the skin decoder; anything else is probed for its size (GIF, PNG, JPEG:
// more than 2048 x 2048 pixels is refused before decoding) and decoded by the system's decoder
// (BMP, GIF, JPEG, PNG, ICO), which gives an opaque surface without alpha (transparent parts
// black). False, with the surface empty, on a missing, unreadable, damaged, unsupported or
// oversized file.
bool LoadSurfaceFromFile(Surface& surface, std::u16string_view path);

// Decodes one of the program's resources: its bytes are registered as the memory file
// memoryFileName (whose extension picks the decoder), loaded, and unregistered. False only when
// there is no such resource; whether it decoded is told by the surface (empty when it did not).
// UI thread (the memory-file name must not be in use by another thread).
bool LoadSurfaceFromResource(Surface& surface, std::string_view resourceName, std::u16string_view memoryFileName);

// Writes a resource's bytes to a file, unless a file of exactly that size is already there.
// False when there is no such resource or the file cannot be written (a failed write leaves no
// partial file behind).
bool ExtractResourceToFile(std::string_view resourceName, std::u16string_view path);
