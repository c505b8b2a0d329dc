#pragma once

#include <string>
#include <string_view>

// Pieces of a path. Only "/" separates the parts of a disk path; "\" and ":" are ordinary
// characters of a name. An empty path is "nothing": false or an empty result.
// Pure functions: any thread, no lock.

// True when the path is longer than the extension, ends with it (A-Z and a-z taken as equal,
// nothing else folded) and has a "." just before it. The extension is given without its dot.
bool HasExtension(std::u16string_view path, std::u16string_view extension);

// The text up to and including the last "/"; empty when there is none.
std::u16string GetFolderPart(std::u16string_view path);

// The text after the last "/"; empty when there is none (a bare name has no separator).
std::u16string GetFileNamePart(std::u16string_view path);

// The file name (after the last "/", or the whole text) without its last "." and what follows;
// the whole name when it has no dot.
std::u16string GetFileTitle(std::u16string_view path);

// The text after the last "." of the file name; empty when there is no dot or a "/" comes after it.
std::u16string GetExtensionPart(std::u16string_view path);

// The name of the folder that holds the file: the text between the last "/" and the "/" before it;
// empty when the path has fewer than two separators.
std::u16string GetParentFolderName(std::u16string_view path);

// Appends "/" unless the text already ends with one; an empty text becomes "/".
void EnsureTrailingSlash(std::u16string& path);
