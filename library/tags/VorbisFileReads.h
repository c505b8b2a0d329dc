#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>

class InputStream;

// vorbisfile over a stream, seeing only the stream's Ogg pages (oggpages::FindEnd): its search
// for the last page, its length and its decoding all end where the pages end, whatever follows
// them. Every read sees the stream's abort and the program's stop. The window must outlive the
// file record, and both belong to the thread that opened them.
struct OggWindow {
    InputStream* stream = nullptr;
    std::int64_t end = 0;  // behind the last page, relative to the stream's base offset
};

// Finds the pages' end, then ov_open_callbacks over the window. 0 on success, as vorbisfile
// gives it; otherwise the record needs no ov_clear.
int OpenVorbisFile(InputStream& stream, OggWindow& window, OggVorbis_File& file);
