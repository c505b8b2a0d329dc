#pragma once

#include <string>
#include <string_view>

// Small path helpers of the CUE code. Pure; any thread.

// The text with every "\" turned into "/".
std::u16string CueSlashes(std::u16string_view path);

// A-Z taken as a-z; nothing else folded.
std::u16string CueLowerAscii(std::u16string_view text);
bool CueStartsWithNoCase(std::u16string_view text, std::u16string_view prefix);
bool CueEqualsNoCase(std::u16string_view a, std::u16string_view b);

// "/..." or a drive letter ("X:" as the second character).
bool CueIsAbsolute(std::u16string_view path);

// `relative` joined to `folder` with "." and ".." folded; an absolute `relative` stays as it is
// (folded too). Empty when either cannot be expressed as a path of this system.
std::u16string CueJoinPath(std::u16string_view folder, std::u16string_view relative);
