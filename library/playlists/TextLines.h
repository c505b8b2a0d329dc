#pragma once

#include <string>
#include <string_view>

#include "core/text/TextCleanup.h"
#include "core/util/Trim.h"

class InputStream;

// Shared pieces of the text playlist readers. Pure apart from the stream; any thread.

// Rewinds the stream to its text start; false when it is larger than kMaxTextPlaylistBytes.
bool StartPlaylistText(InputStream& stream);
