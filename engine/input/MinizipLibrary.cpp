// minizip, loaded when the program first opens a ZIP archive rather than at every start: the first
// window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <minizip/unzip.h>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct MinizipCalls {
    decltype(&::unzClose) unzClose;
    decltype(&::unzCloseCurrentFile) unzCloseCurrentFile;
    decltype(&::unzGetCurrentFileInfo64) unzGetCurrentFileInfo64;
    decltype(&::unzGetFilePos64) unzGetFilePos64;
    decltype(&::unzGetGlobalInfo64) unzGetGlobalInfo64;
    decltype(&::unzGoToFilePos64) unzGoToFilePos64;
    decltype(&::unzGoToFirstFile) unzGoToFirstFile;
    decltype(&::unzGoToNextFile) unzGoToNextFile;
    decltype(&::unzOpen2_64) unzOpen2_64;
    decltype(&::unzOpenCurrentFile) unzOpenCurrentFile;
    decltype(&::unzReadCurrentFile) unzReadCurrentFile;
};

// Every entry point or none.
bool LoadMinizipCalls(MinizipCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libminizip.so.1", &why);
    if (!handle) {
        LogLine("libminizip could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzClose), t.unzClose) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzCloseCurrentFile), t.unzCloseCurrentFile) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzGetCurrentFileInfo64), t.unzGetCurrentFileInfo64) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzGetFilePos64), t.unzGetFilePos64) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzGetGlobalInfo64), t.unzGetGlobalInfo64) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzGoToFilePos64), t.unzGoToFilePos64) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzGoToFirstFile), t.unzGoToFirstFile) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzGoToNextFile), t.unzGoToNextFile) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzOpen2_64), t.unzOpen2_64) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzOpenCurrentFile), t.unzOpenCurrentFile) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(unzReadCurrentFile), t.unzReadCurrentFile);
    if (!all) LogLine("libminizip lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const MinizipCalls* Loaded() { return platform::LoadSystemCallsOnce<MinizipCalls, LoadMinizipCalls>(); }

}  // namespace

extern "C" {

int unzClose(unzFile file) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzClose(file) : UNZ_PARAMERROR;
}
int unzCloseCurrentFile(unzFile file) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzCloseCurrentFile(file) : UNZ_PARAMERROR;
}
int unzGetCurrentFileInfo64(unzFile file, unz_file_info64* pfile_info, char* szFileName, uLong fileNameBufferSize,
    void* extraField, uLong extraFieldBufferSize, char* szComment, uLong commentBufferSize) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzGetCurrentFileInfo64(file, pfile_info, szFileName, fileNameBufferSize, extraField, extraFieldBufferSize, szComment,
                                                commentBufferSize) : UNZ_PARAMERROR;
}
int unzGetFilePos64(unzFile file, unz64_file_pos* file_pos) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzGetFilePos64(file, file_pos) : UNZ_PARAMERROR;
}
int unzGetGlobalInfo64(unzFile file, unz_global_info64* pglobal_info) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzGetGlobalInfo64(file, pglobal_info) : UNZ_PARAMERROR;
}
int unzGoToFilePos64(unzFile file, const unz64_file_pos* file_pos) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzGoToFilePos64(file, file_pos) : UNZ_PARAMERROR;
}
int unzGoToFirstFile(unzFile file) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzGoToFirstFile(file) : UNZ_PARAMERROR;
}
int unzGoToNextFile(unzFile file) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzGoToNextFile(file) : UNZ_PARAMERROR;
}
unzFile unzOpen2_64(const void* path, zlib_filefunc64_def* pzlib_filefunc_def) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzOpen2_64(path, pzlib_filefunc_def) : nullptr;
}
int unzOpenCurrentFile(unzFile file) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzOpenCurrentFile(file) : UNZ_PARAMERROR;
}
int unzReadCurrentFile(unzFile file, voidp buf, unsigned len) {
    const MinizipCalls* calls = Loaded();
    return calls ? calls->unzReadCurrentFile(file, buf, len) : UNZ_PARAMERROR;
}

}  // extern "C"
