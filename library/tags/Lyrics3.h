#pragma once

class InputStream;
class TagExtrasSink;

// The Lyrics3 (version 2.00) reader: finds the block that ends in front of the ID3v1 tag or at the
// end of the file, and its "LYR" field. True when the lyrics are there; with a sink their bytes go
// to OnLyrics. The caller's thread; the stream is left anywhere.
bool ReadLyrics3(InputStream& stream, TagExtrasSink* sink);
