#pragma once

class InputStream;

// The duration in milliseconds of a Monkey's Audio file, from its header (total blocks x 1000 /
// sample rate); -1 when the stream is not one or the header is damaged. An ID3v2 tag in front of
// the header is passed over. The caller's thread; the stream is left anywhere.
long long ReadApeDurationMs(InputStream& stream);
