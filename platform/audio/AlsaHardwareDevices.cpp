// The sound cards' playback devices, as ALSA hardware names.

#include <alsa/asoundlib.h>

#include <memory>
#include <string>

#include "platform/audio/OutputTypes.h"

namespace platform {
namespace {

struct CtlCloser {
    void operator()(snd_ctl_t* ctl) const { snd_ctl_close(ctl); }
};
struct PcmInfoFree {
    void operator()(snd_pcm_info_t* info) const { snd_pcm_info_free(info); }
};
struct CardInfoFree {
    void operator()(snd_ctl_card_info_t* info) const { snd_ctl_card_info_free(info); }
};

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::vector<AudioDevice> ListAlsaHardwareDevices() {
    std::vector<AudioDevice> devices;
    snd_lib_error_set_handler(QuietAlsa);
    // Starting from -1 makes snd_card_next yield the first card; it sets `card` back to -1 after
    // the last one, which ends the loop.
    int card = -1;
    while (snd_card_next(&card) >= 0 && card >= 0) {
        const std::string cardName = "hw:" + std::to_string(card);
        snd_ctl_t* rawCtl = nullptr;
        // A card that cannot be opened is skipped without ending the scan, since the loop
        // condition moves on to the next card.
        if (snd_ctl_open(&rawCtl, cardName.c_str(), 0) < 0 || !rawCtl) continue;
        std::unique_ptr<snd_ctl_t, CtlCloser> ctl(rawCtl);
        snd_ctl_card_info_t* rawCard = nullptr;
        if (snd_ctl_card_info_malloc(&rawCard) < 0) continue;
        std::unique_ptr<snd_ctl_card_info_t, CardInfoFree> cardInfo(rawCard);
        // The hardware name stands in when the card does not give its own.
        std::string shownCard = cardName;
        if (snd_ctl_card_info(ctl.get(), cardInfo.get()) >= 0) shownCard = snd_ctl_card_info_get_name(cardInfo.get());
        int device = -1;
        while (snd_ctl_pcm_next_device(ctl.get(), &device) >= 0 && device >= 0) {
            snd_pcm_info_t* rawInfo = nullptr;
            // Gives up on this card only; devices already listed are kept and the outer loop goes
            // on.
            if (snd_pcm_info_malloc(&rawInfo) < 0) break;
            std::unique_ptr<snd_pcm_info_t, PcmInfoFree> info(rawInfo);
            // Device, subdevice and stream select what snd_ctl_pcm_info looks up, so they must be
            // set before that call.
            snd_pcm_info_set_device(info.get(), static_cast<unsigned>(device));
            snd_pcm_info_set_subdevice(info.get(), 0);
            snd_pcm_info_set_stream(info.get(), SND_PCM_STREAM_PLAYBACK);
            if (snd_ctl_pcm_info(ctl.get(), info.get()) < 0) continue;  // no playback on this device
            // For card 1 and device 3 the id is "hw:1,3", which ALSA accepts as a device name. The
            // shown text repeats it in brackets, so devices with equal names stay distinguishable.
            const std::string id = cardName + "," + std::to_string(device);
            devices.push_back({id, shownCard + ": " + snd_pcm_info_get_name(info.get()) + " (" + id + ")"});
        }
    }
    return devices;
}

}  // namespace platform
