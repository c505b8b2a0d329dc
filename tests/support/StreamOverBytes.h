#pragma once

#include <memory>
#include <string_view>

#include "core/io/FileSource.h"

// A FileSource that reads its own copy of the bytes (an empty one reads nothing): the stream
// for tests of readers and decoders.
std::unique_ptr<FileSource> StreamOverBytes(std::string_view bytes);
