#include "app/tray/TrayTip.h"

#include "engine/player/NowPlaying.h"

std::u16string TrayTipText(const NowPlaying& now) {
    const std::u16string& title = now.track.track.name;
    if (title.empty()) return std::u16string(kIdleTrayTip);
    std::u16string tip = now.artistText.empty() ? title : now.artistText + u" - " + title;
    if (tip.size() > kTrayTipMaxUnits) {
        std::size_t keep = kTrayTipMaxUnits;
        // A high surrogate as the last unit kept would stand without its partner.
        if (tip[keep - 1] >= 0xD800 && tip[keep - 1] <= 0xDBFF) --keep;
        tip.resize(keep);
    }
    return tip;
}
