#pragma once

#include <string>
#include <string_view>

// What a playlist's path text is, as far as "file:" URIs go.
enum class FileUriKind {
    NotFileUri,  // any other text: a path or another scheme's URL
    LocalFile,   // a file on this machine; the path is given
    Unusable,    // a file URI of another host, or one that does not decode to a path
};

// Other Linux players write their playlists' entries as file URIs: "file:///music/a%20b.flac",
// "file://localhost/music/...", and the short "file:/music/...". The scheme is matched without
// regard to case; the path is percent-decoded and the decoded bytes read as UTF-8. A host other
// than "localhost" (any case) names another machine's file, and a decoded path that is not UTF-8
// or holds a zero byte names nothing this program can open: both are Unusable. A query or a
// fragment is not split off (a file name may hold '?'). Pure function: any thread.
FileUriKind FileUriToPath(std::u16string_view text, std::u16string& path);
