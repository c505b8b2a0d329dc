#pragma once

#include <string>

#include "engine/decoders/ffmpeg/FfmpegModuleApi.h"

// The program's FFmpeg module (kelvaro-ffmpeg.so in lib/kelvaro/ beside the program's bin/
// folder, both in a build tree and where the program is installed). Loaded when the first file
// that needs it opens, not at start, and kept for the life of the process: its audio streams
// live on decoder threads until those end, and FFmpeg's libraries are not made to be unloaded.
//
// Null when the module is missing, refused by the loader, lacks its entry point or is of another
// build; `error` (when given) then says which and why. A failure is logged once and not retried.
// Any thread; the first caller loads, the others wait for it.
const ffmpegmodule::Api* LoadFfmpegModule(std::string* error = nullptr);

// Where the module is looked for: the program folder's ../lib/kelvaro/kelvaro-ffmpeg.so.
std::string FfmpegModulePath();
