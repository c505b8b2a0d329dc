#pragma once

#include <string_view>

#include "core/text/TextEncoding.h"

// The line reader itself lives on InputStream (ReadTextLine, DetectTextEncoding, RewindText in
// core/io/InputStream.h); this is its file-level entry point.

// Opens the path as a FileSource (a registered memory file counts) and detects its encoding.
// TextEncoding::Ansi when it cannot be opened; TextEncoding::None for an empty file. Any thread.
TextEncoding DetectFileTextEncoding(std::u16string_view path);
