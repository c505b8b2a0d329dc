/*
 * Maps a point to a switch number, flips that switch's setting and has the now-playing line
 * updated. HitTest, Click and Draw must agree on the numbers: 0 for sharing, 1 for the signature,
 * with -1 for no hit.
 */
#include "app/options/SharingPage.h"

#include "app/options/OptionsLinks.h"
#include "core/settings/Settings.h"

std::int32_t SharingPage::HitTest(std::int32_t x, std::int32_t y) const {
    if (kShare.Contains(x, y)) return 0;
    // The signature belongs to the shared line: it reacts only while sharing is on.
    if (kSignature.Contains(x, y) && gSettings.msnShare) return 1;
    return -1;
}

void SharingPage::Click(std::int32_t item) {
    if (item == 0)
        gSettings.msnShare = !gSettings.msnShare;
    else if (item == 1 && gSettings.msnShare)
        gSettings.msnKelvaro = !gSettings.msnKelvaro;
    else
        return;
    // Reached only after a setting was flipped; an ignored click returns earlier.
    Links().updateMsnNowPlaying(false);
}

void SharingPage::Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) {
    DrawOptionSwitch(canvas, ox, oy, kShare, u"分享到 MSN Messenger", gSettings.msnShare, true, hoveredItem_ == 0);
    DrawOptionSwitch(canvas, ox, oy, kSignature, u"附加 KELVARO 签名", gSettings.msnKelvaro, gSettings.msnShare,
                     hoveredItem_ == 1);
}
