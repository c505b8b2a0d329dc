#pragma once

#include <string>
#include <string_view>

// Files named in a text that was read in the legacy code page (a playlist or CUE sheet written on
// Windows) are named by their characters, and such files copied here keep names of those
// characters in UTF-8; but a Windows archive extracted in the C locale gives them the legacy
// code page's bytes as names instead. When no file has the path as it is written, each of its
// parts is tried as written and then as its legacy bytes, and the first file found that way is
// the one the text meant. Any thread.

// `path` when a file (or registered memory file) has it; otherwise the path of the file whose
// name parts are the path's in UTF-8 or in the legacy code page, one by one, when there is one;
// otherwise `path`.
std::u16string FindLegacyNamedFile(std::u16string_view path);

// The text of a name as a legacy-code-page tool wrote it on disk: the code page's bytes of its
// characters, held as byte units (TextConvert.h). Empty when the name is all ASCII, holds byte
// units already, or has a character that the code page lacks. Pure.
std::u16string LegacyNameOnDisk(std::u16string_view name);
