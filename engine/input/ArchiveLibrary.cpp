// libarchive, loaded when the program first opens a RAR archive rather than at every start: the
// library and what it links (nettle, ACL, LZ4, bzip2) are shared objects that the first window
// needs none of.
//
// The program is not linked with libarchive. These are the entry points the program calls, under
// libarchive's own names and with its own declarations, and each forwards to the library, which
// the first reader handle (archive_read_new) loads. When the library cannot be loaded, no handle
// can be made (null), so none of the other calls is ever made without it.

#include <archive.h>
#include <archive_entry.h>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

struct ArchiveCalls {
    decltype(&archive_read_new) readNew;
    decltype(&archive_read_free) readFree;
    decltype(&archive_read_support_format_rar) supportRar;
    decltype(&archive_read_support_format_rar5) supportRar5;
    decltype(&archive_read_set_callback_data) setCallbackData;
    decltype(&archive_read_set_read_callback) setReadCallback;
    decltype(&archive_read_set_seek_callback) setSeekCallback;
    decltype(&archive_read_set_skip_callback) setSkipCallback;
    decltype(&archive_read_open1) open1;
    decltype(&archive_read_next_header) nextHeader;
    decltype(&archive_read_data) readData;
    decltype(&archive_read_data_skip) dataSkip;
    decltype(&archive_error_string) errorString;
    decltype(&archive_entry_filetype) entryFiletype;
    decltype(&archive_entry_is_encrypted) entryIsEncrypted;
    decltype(&archive_entry_pathname) entryPathname;
    decltype(&archive_entry_pathname_w) entryPathnameW;
    decltype(&archive_entry_size) entrySize;
    decltype(&archive_entry_size_is_set) entrySizeIsSet;
};

// Every entry point or none.
bool LoadArchiveCalls(ArchiveCalls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libarchive.so.13", &why);
    if (!handle) {
        LogLine("libarchive could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, "archive_read_new", t.readNew) &&
                     ResolveSystemSymbol(handle, "archive_read_free", t.readFree) &&
                     ResolveSystemSymbol(handle, "archive_read_support_format_rar", t.supportRar) &&
                     ResolveSystemSymbol(handle, "archive_read_support_format_rar5", t.supportRar5) &&
                     ResolveSystemSymbol(handle, "archive_read_set_callback_data", t.setCallbackData) &&
                     ResolveSystemSymbol(handle, "archive_read_set_read_callback", t.setReadCallback) &&
                     ResolveSystemSymbol(handle, "archive_read_set_seek_callback", t.setSeekCallback) &&
                     ResolveSystemSymbol(handle, "archive_read_set_skip_callback", t.setSkipCallback) &&
                     ResolveSystemSymbol(handle, "archive_read_open1", t.open1) &&
                     ResolveSystemSymbol(handle, "archive_read_next_header", t.nextHeader) &&
                     ResolveSystemSymbol(handle, "archive_read_data", t.readData) &&
                     ResolveSystemSymbol(handle, "archive_read_data_skip", t.dataSkip) &&
                     ResolveSystemSymbol(handle, "archive_error_string", t.errorString) &&
                     ResolveSystemSymbol(handle, "archive_entry_filetype", t.entryFiletype) &&
                     ResolveSystemSymbol(handle, "archive_entry_is_encrypted", t.entryIsEncrypted) &&
                     ResolveSystemSymbol(handle, "archive_entry_pathname", t.entryPathname) &&
                     ResolveSystemSymbol(handle, "archive_entry_pathname_w", t.entryPathnameW) &&
                     ResolveSystemSymbol(handle, "archive_entry_size", t.entrySize) &&
                     ResolveSystemSymbol(handle, "archive_entry_size_is_set", t.entrySizeIsSet);
    if (!all) LogLine("libarchive lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const ArchiveCalls* Loaded() { return platform::LoadSystemCallsOnce<ArchiveCalls, LoadArchiveCalls>(); }

// The calls on a handle or an entry, which only a loaded library can have made.
const ArchiveCalls& Calls() { return *Loaded(); }

}  // namespace

extern "C" {

struct archive* archive_read_new(void) {
    const ArchiveCalls* calls = Loaded();
    return calls ? calls->readNew() : nullptr;
}

int archive_read_free(struct archive* a) { return Calls().readFree(a); }
int archive_read_support_format_rar(struct archive* a) { return Calls().supportRar(a); }
int archive_read_support_format_rar5(struct archive* a) { return Calls().supportRar5(a); }
int archive_read_set_callback_data(struct archive* a, void* data) { return Calls().setCallbackData(a, data); }
int archive_read_set_read_callback(struct archive* a, archive_read_callback* f) {
    return Calls().setReadCallback(a, f);
}
int archive_read_set_seek_callback(struct archive* a, archive_seek_callback* f) {
    return Calls().setSeekCallback(a, f);
}
int archive_read_set_skip_callback(struct archive* a, archive_skip_callback* f) {
    return Calls().setSkipCallback(a, f);
}
int archive_read_open1(struct archive* a) { return Calls().open1(a); }
int archive_read_next_header(struct archive* a, struct archive_entry** entry) { return Calls().nextHeader(a, entry); }
la_ssize_t archive_read_data(struct archive* a, void* buffer, size_t size) { return Calls().readData(a, buffer, size); }
int archive_read_data_skip(struct archive* a) { return Calls().dataSkip(a); }
const char* archive_error_string(struct archive* a) { return Calls().errorString(a); }
__LA_MODE_T archive_entry_filetype(struct archive_entry* e) { return Calls().entryFiletype(e); }
int archive_entry_is_encrypted(struct archive_entry* e) { return Calls().entryIsEncrypted(e); }
const char* archive_entry_pathname(struct archive_entry* e) { return Calls().entryPathname(e); }
const wchar_t* archive_entry_pathname_w(struct archive_entry* e) { return Calls().entryPathnameW(e); }
la_int64_t archive_entry_size(struct archive_entry* e) { return Calls().entrySize(e); }
int archive_entry_size_is_set(struct archive_entry* e) { return Calls().entrySizeIsSet(e); }

}  // extern "C"
