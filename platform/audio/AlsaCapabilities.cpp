// The formats an ALSA playback device takes, as capability bits.

#include <alsa/asoundlib.h>

#include <memory>

#include "platform/audio/OutputTypes.h"

namespace platform {
namespace {

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
struct ParamsFree {
    void operator()(snd_pcm_hw_params_t* p) const { snd_pcm_hw_params_free(p); }
};
using Params = std::unique_ptr<snd_pcm_hw_params_t, ParamsFree>;

// Takes the place of alsa-lib's default handler, which prints to standard error. The handler is
// global to the library and stays set after the query returns.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

Params NewParams() {
    snd_pcm_hw_params_t* raw = nullptr;
    if (snd_pcm_hw_params_malloc(&raw) < 0) return nullptr;
    return Params(raw);
}

// Whether the device takes stereo of `format` at `rate`, starting from all it can do.
bool Takes(snd_pcm_t* pcm, const snd_pcm_hw_params_t* all, snd_pcm_format_t format, unsigned rate) {
    Params p = NewParams();
    if (!p) return false;
    // Each probe narrows a copy, because the set calls below restrict the space they are given and
    // the caller reuses `all` for the next format and rate.
    snd_pcm_hw_params_copy(p.get(), all);
    // The order matters: the rate is tested only among configurations that already have this
    // format and two channels. The final 0 asks for exactly `rate`, not one near it.
    return snd_pcm_hw_params_set_format(pcm, p.get(), format) >= 0 &&
           snd_pcm_hw_params_set_channels(pcm, p.get(), 2) >= 0 && snd_pcm_hw_params_test_rate(pcm, p.get(), rate, 0) >= 0;
}

}  // namespace

std::uint32_t QueryAlsaCapabilities(const std::string& id) {
    snd_lib_error_set_handler(QuietAlsa);
    snd_pcm_t* raw = nullptr;
    // Non-blocking, so a device in use elsewhere fails here at once instead of holding up the
    // caller until it is released.
    if (snd_pcm_open(&raw, id.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0 || !raw) {
        return kDefaultCapabilities;
    }
    std::unique_ptr<snd_pcm_t, PcmCloser> pcm(raw);
    Params all = NewParams();
    if (!all || snd_pcm_hw_params_any(pcm.get(), all.get()) < 0) return kDefaultCapabilities;
    std::uint32_t bits = 0;
    for (unsigned i = 0; i < 6; ++i) {
        const unsigned rate = kCapabilityRates[i];
        // Bit i stands for 16-bit at kCapabilityRates[i] and bit i + 6 for 24-bit at the same
        // rate: for i = 2 these are 0x4 and 0x100.
        if (Takes(pcm.get(), all.get(), SND_PCM_FORMAT_S16_LE, rate)) bits |= 1u << i;
        if (Takes(pcm.get(), all.get(), SND_PCM_FORMAT_S24_3LE, rate) ||
            Takes(pcm.get(), all.get(), SND_PCM_FORMAT_S24_LE, rate)) {
            bits |= 1u << (i + 6);
        }
    }
    return bits ? bits : kDefaultCapabilities;
}

}  // namespace platform
