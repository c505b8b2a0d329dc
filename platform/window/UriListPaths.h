#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The local files of a "text/uri-list" (RFC 2483: one URI a line, CR LF or LF, "#" lines are
// comments), each as the bytes of its path: percent escapes decode to their bytes whatever they
// are, so a name that is not UTF-8 arrives as the name of its file. "file:" URIs only, with an
// empty host or "localhost"; a path holding a NUL is left out. Pure function.
std::vector<std::string> LocalPathsFromUriList(std::string_view list);

}  // namespace platform
