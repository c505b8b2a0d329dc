// libmpg123, loaded when the program first reads an MPEG audio file's length or decodes one rather than
// at every start: the first window needs none of it.
//
// The program is not linked with the library. These are the entry points the program calls, under
// the library's own names and with its own declarations; each forwards to the library, which the
// first call loads. When it cannot be loaded, a call that makes a handle or reads a stream fails as
// the library would fail it (no handle, an error code), and the calls on a handle are never made.

#include <mpg123.h>

#include "core/util/LibraryLoad.h"
#include "platform/SystemLibrary.h"

namespace {

// The entry points the program calls.
#define MPG123_ENTRY_POINTS(X)      \
    X(mpg123_close)                 \
    X(mpg123_delete)                \
    X(mpg123_format)                \
    X(mpg123_format_none)           \
    X(mpg123_getformat)             \
    X(mpg123_init)                  \
    X(mpg123_length)                \
    X(mpg123_new)                   \
    X(mpg123_open_handle)           \
    X(mpg123_param2)                \
    X(mpg123_read)                  \
    X(mpg123_replace_reader_handle) \
    X(mpg123_scan)                  \
    X(mpg123_seek)

struct Mpg123Calls {
#define KELVARO_ENTRY(name) decltype(&::name) name;
    MPG123_ENTRY_POINTS(KELVARO_ENTRY)
#undef KELVARO_ENTRY
};

// Every entry point or none, each by the symbol its header names (a header may rename one).
bool LoadMpg123Calls(Mpg123Calls& t) {
    void* handle = OpenLibraryOrSay("libmpg123.so.0");
    if (!handle) return false;
#define KELVARO_SYMBOL(name) #name
#define KELVARO_RESOLVE(name) &&platform::ResolveSystemSymbol(handle, KELVARO_SYMBOL(name), t.name)
    const bool all = true MPG123_ENTRY_POINTS(KELVARO_RESOLVE);
#undef KELVARO_RESOLVE
#undef KELVARO_SYMBOL
    return all || SayLibraryLacks("libmpg123.so.0");
}

// The forwarders' calls into the library, which the first of them loads.
using Library = platform::SystemCalls<Mpg123Calls, LoadMpg123Calls>;

}  // namespace

extern "C" {

int mpg123_close(mpg123_handle* mh) { return Library::Or(&Mpg123Calls::mpg123_close, MPG123_ERR, mh); }
void mpg123_delete(mpg123_handle* mh) { Library::IfLoaded(&Mpg123Calls::mpg123_delete, mh); }
int mpg123_format(mpg123_handle* mh, long rate, int channels, int encodings) {
    return Library::Or(&Mpg123Calls::mpg123_format, MPG123_ERR, mh, rate, channels, encodings);
}
int mpg123_format_none(mpg123_handle* mh) {
    return Library::Or(&Mpg123Calls::mpg123_format_none, MPG123_ERR, mh);
}
int mpg123_getformat(mpg123_handle* mh, long* rate, int* channels, int* encoding) {
    return Library::Or(&Mpg123Calls::mpg123_getformat, MPG123_ERR, mh, rate, channels, encoding);
}
int mpg123_init(void) { return Library::Or(&Mpg123Calls::mpg123_init, MPG123_ERR); }
off_t mpg123_length(mpg123_handle* mh) {
    return Library::Or(&Mpg123Calls::mpg123_length, off_t{MPG123_ERR}, mh);
}
mpg123_handle* mpg123_new(const char* decoder, int* error) {
    // Without the library the error is the caller's to read as after a failed call.
    if (!Library::Available() && error) *error = MPG123_ERR;
    return Library::Or(&Mpg123Calls::mpg123_new, nullptr, decoder, error);
}
int mpg123_open_handle(mpg123_handle* mh, void* iohandle) {
    return Library::Or(&Mpg123Calls::mpg123_open_handle, MPG123_ERR, mh, iohandle);
}
int mpg123_param2(mpg123_handle* mh, int type, long value, double fvalue) {
    return Library::Or(&Mpg123Calls::mpg123_param2, MPG123_ERR, mh, type, value, fvalue);
}
int mpg123_read(mpg123_handle* mh, void* outmemory, size_t outmemsize, size_t* done) {
    return Library::Or(&Mpg123Calls::mpg123_read, MPG123_ERR, mh, outmemory, outmemsize, done);
}
int mpg123_replace_reader_handle(mpg123_handle* mh, mpg123_ssize_t (*read)(void*, void*, size_t),
                                 off_t (*seek)(void*, off_t, int), void (*cleanup)(void*)) {
    return Library::Or(&Mpg123Calls::mpg123_replace_reader_handle, MPG123_ERR, mh, read, seek, cleanup);
}
int mpg123_scan(mpg123_handle* mh) { return Library::Or(&Mpg123Calls::mpg123_scan, MPG123_ERR, mh); }
off_t mpg123_seek(mpg123_handle* mh, off_t sampleoff, int whence) {
    return Library::Or(&Mpg123Calls::mpg123_seek, off_t{MPG123_ERR}, mh, sampleoff, whence);
}

}  // extern "C"
