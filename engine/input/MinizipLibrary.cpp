// minizip, loaded when the program first opens a ZIP archive rather than at every start: the first
// window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <minizip/unzip.h>

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define MINIZIP_ENTRY_POINTS(X) \
    X(unzClose)                 \
    X(unzCloseCurrentFile)      \
    X(unzGetCurrentFileInfo64)  \
    X(unzGetFilePos64)          \
    X(unzGetGlobalInfo64)       \
    X(unzGoToFilePos64)         \
    X(unzGoToFirstFile)         \
    X(unzGoToNextFile)          \
    X(unzOpen2_64)              \
    X(unzOpenCurrentFile)       \
    X(unzReadCurrentFile)

struct MinizipCalls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    MINIZIP_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadMinizipCalls(MinizipCalls& t) {
    void* handle = OpenLibraryOrSay("libminizip.so.1");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true MINIZIP_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libminizip.so.1");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<MinizipCalls, LoadMinizipCalls>;

}  // namespace

extern "C" {

int unzClose(unzFile file) { return Library::Or(&MinizipCalls::unzClose, UNZ_PARAMERROR, file); }
int unzCloseCurrentFile(unzFile file) {
    return Library::Or(&MinizipCalls::unzCloseCurrentFile, UNZ_PARAMERROR, file);
}
int unzGetCurrentFileInfo64(unzFile file, unz_file_info64* pfile_info, char* szFileName,
                            uLong fileNameBufferSize, void* extraField, uLong extraFieldBufferSize,
                            char* szComment, uLong commentBufferSize) {
    return Library::Or(&MinizipCalls::unzGetCurrentFileInfo64, UNZ_PARAMERROR, file, pfile_info, szFileName,
                       fileNameBufferSize, extraField, extraFieldBufferSize, szComment, commentBufferSize);
}
int unzGetFilePos64(unzFile file, unz64_file_pos* file_pos) {
    return Library::Or(&MinizipCalls::unzGetFilePos64, UNZ_PARAMERROR, file, file_pos);
}
int unzGetGlobalInfo64(unzFile file, unz_global_info64* pglobal_info) {
    return Library::Or(&MinizipCalls::unzGetGlobalInfo64, UNZ_PARAMERROR, file, pglobal_info);
}
int unzGoToFilePos64(unzFile file, const unz64_file_pos* file_pos) {
    return Library::Or(&MinizipCalls::unzGoToFilePos64, UNZ_PARAMERROR, file, file_pos);
}
int unzGoToFirstFile(unzFile file) {
    return Library::Or(&MinizipCalls::unzGoToFirstFile, UNZ_PARAMERROR, file);
}
int unzGoToNextFile(unzFile file) {
    return Library::Or(&MinizipCalls::unzGoToNextFile, UNZ_PARAMERROR, file);
}
unzFile unzOpen2_64(const void* path, zlib_filefunc64_def* pzlib_filefunc_def) {
    return Library::Or(&MinizipCalls::unzOpen2_64, nullptr, path, pzlib_filefunc_def);
}
int unzOpenCurrentFile(unzFile file) {
    return Library::Or(&MinizipCalls::unzOpenCurrentFile, UNZ_PARAMERROR, file);
}
int unzReadCurrentFile(unzFile file, voidp buf, unsigned len) {
    return Library::Or(&MinizipCalls::unzReadCurrentFile, UNZ_PARAMERROR, file, buf, len);
}

}  // extern "C"
