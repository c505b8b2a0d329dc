// The module's entry point: the one symbol the program looks up after loading kelvaro-ffmpeg.so.
#include <new>

#include "engine/decoders/ffmpeg/FfmpegAudioStream.h"
#include "engine/decoders/ffmpeg/FfmpegModuleApi.h"

namespace {

ffmpegmodule::AudioStream* OpenAudioStream(const ffmpegmodule::ByteSource& source,
                                           const ffmpegmodule::OpenRequest& request) {
    auto* stream = new (std::nothrow) FfmpegAudioStream(source, request);
    if (stream && !stream->Opened()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

constexpr ffmpegmodule::Api kApi{ffmpegmodule::kApiVersion, &OpenAudioStream};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ffmpegmodule::Api* kelvaro_ffmpeg_module() {
    return &kApi;
}
