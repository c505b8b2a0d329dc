// libmpg123, loaded when the program first reads an MPEG audio file's length or decodes one rather than
// at every start: the first window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <mpg123.h>
#include <string>

#include "core/util/Log.h"
#include "platform/SystemLibrary.h"

namespace {

// Each entry point's symbol as the header names it (a header may rename one for large files).
#define KELVARO_SYMBOL_TEXT(name) #name
#define KELVARO_SYMBOL(name) KELVARO_SYMBOL_TEXT(name)

struct Mpg123Calls {
    decltype(&::mpg123_close) mpg123_close;
    decltype(&::mpg123_delete) mpg123_delete;
    decltype(&::mpg123_format) mpg123_format;
    decltype(&::mpg123_format_none) mpg123_format_none;
    decltype(&::mpg123_getformat) mpg123_getformat;
    decltype(&::mpg123_init) mpg123_init;
    decltype(&::mpg123_length) mpg123_length;
    decltype(&::mpg123_new) mpg123_new;
    decltype(&::mpg123_open_handle) mpg123_open_handle;
    decltype(&::mpg123_param2) mpg123_param2;
    decltype(&::mpg123_read) mpg123_read;
    decltype(&::mpg123_replace_reader_handle) mpg123_replace_reader_handle;
    decltype(&::mpg123_scan) mpg123_scan;
    decltype(&::mpg123_seek) mpg123_seek;
};

// Every entry point or none.
bool LoadMpg123Calls(Mpg123Calls& t) {
    std::string why;
    void* handle = platform::OpenSystemLibrary("libmpg123.so.0", &why);
    if (!handle) {
        LogLine("libmpg123 could not be loaded: %s", why.c_str());
        return false;
    }
    using platform::ResolveSystemSymbol;
    const bool all = ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_close), t.mpg123_close) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_delete), t.mpg123_delete) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_format), t.mpg123_format) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_format_none), t.mpg123_format_none) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_getformat), t.mpg123_getformat) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_init), t.mpg123_init) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_length), t.mpg123_length) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_new), t.mpg123_new) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_open_handle), t.mpg123_open_handle) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_param2), t.mpg123_param2) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_read), t.mpg123_read) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_replace_reader_handle), t.mpg123_replace_reader_handle) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_scan), t.mpg123_scan) &&
                     ResolveSystemSymbol(handle, KELVARO_SYMBOL(mpg123_seek), t.mpg123_seek);
    if (!all) LogLine("libmpg123 lacks an entry point the program calls");
    return all;
}

// The library's calls, loaded by the first caller (the others wait for it); null when it cannot
// be loaded. Any thread.
const Mpg123Calls* Loaded() { return platform::LoadSystemCallsOnce<Mpg123Calls, LoadMpg123Calls>(); }

}  // namespace

extern "C" {

int mpg123_close(mpg123_handle* mh) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_close(mh) : MPG123_ERR;
}
void mpg123_delete(mpg123_handle* mh) {
    if (const Mpg123Calls* calls = Loaded()) calls->mpg123_delete(mh);
}
int mpg123_format(mpg123_handle* mh, long rate, int channels, int encodings) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_format(mh, rate, channels, encodings) : MPG123_ERR;
}
int mpg123_format_none(mpg123_handle* mh) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_format_none(mh) : MPG123_ERR;
}
int mpg123_getformat(mpg123_handle* mh, long* rate, int* channels, int* encoding) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_getformat(mh, rate, channels, encoding) : MPG123_ERR;
}
int mpg123_init(void) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_init() : MPG123_ERR;
}
off_t mpg123_length(mpg123_handle* mh) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_length(mh) : off_t{MPG123_ERR};
}
mpg123_handle* mpg123_new(const char* decoder, int* error) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_new(decoder, error) : (error ? (*error = MPG123_ERR, nullptr) : nullptr);
}
int mpg123_open_handle(mpg123_handle* mh, void* iohandle) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_open_handle(mh, iohandle) : MPG123_ERR;
}
int mpg123_param2(mpg123_handle* mh, int type, long value, double fvalue) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_param2(mh, type, value, fvalue) : MPG123_ERR;
}
int mpg123_read(mpg123_handle* mh, void* outmemory, size_t outmemsize, size_t* done) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_read(mh, outmemory, outmemsize, done) : MPG123_ERR;
}
int mpg123_replace_reader_handle(mpg123_handle* mh, mpg123_ssize_t (*read)(void*, void*, size_t), off_t (*seek)(void*, off_t, int),
    void (*cleanup)(void*)) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_replace_reader_handle(mh, read, seek, cleanup) : MPG123_ERR;
}
int mpg123_scan(mpg123_handle* mh) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_scan(mh) : MPG123_ERR;
}
off_t mpg123_seek(mpg123_handle* mh, off_t sampleoff, int whence) {
    const Mpg123Calls* calls = Loaded();
    return calls ? calls->mpg123_seek(mh, sampleoff, whence) : off_t{MPG123_ERR};
}

}  // extern "C"
