/*
 * Flips one of nine boolean settings per click and draws their current state. The item number ties
 * the parts together: it indexes the labels here and the positions and tints in the header, and
 * SettingOf maps it to a field of gSettings. A switch added or moved must therefore change in all
 * of these places at the same number.
 */
#include "app/options/LyricsPage.h"

#include "app/options/OptionsLinks.h"
#include "core/settings/Settings.h"

namespace {

constexpr std::u16string_view kLabels[LyricsPage::kItemCount] = {
    u"启用自动下载 (本地音乐)", u"下载歌词", u"下载专辑图片", u"下载艺人图片", u"下载后自动修改歌曲信息",
    u"显示歌词", u"显示图片", u"显示音乐文件内嵌图片", u"显示本地默认图片"};

}  // namespace

bool& LyricsPage::SettingOf(std::int32_t i) {
    switch (i) {
        case 0: return gSettings.autoDownLyric;
        case 1: return gSettings.downloadLyric;
        case 2: return gSettings.downloadAlbumPic;
        case 3: return gSettings.downloadArtistPic;
        case 4: return gSettings.downloadModifyTag;
        case 5: return gSettings.displayLyric;
        case 6: return gSettings.displayPic;
        case 7: return gSettings.displayEmbedPic;
        // Serves item 8, and also any number out of range, so callers check the range before they
        // write.
        default: return gSettings.displayLocalPic;
    }
}

std::int32_t LyricsPage::HitTest(std::int32_t x, std::int32_t y) const {
    for (std::int32_t i = 0; i < kItemCount; ++i) {
        // The disabled switch answers -1, so it neither lights up under the mouse nor takes a
        // click.
        if (SwitchOf(i).Contains(x, y)) return i == kModifyTag ? -1 : i;
    }
    return -1;
}

void LyricsPage::Click(std::int32_t item) {
    if (item < 0 || item >= kItemCount || item == kModifyTag) return;
    bool& setting = SettingOf(item);
    setting = !setting;
    Links().reloadLyricDownloadOptions();
}

void LyricsPage::Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) {
    for (std::int32_t i = 0; i < kItemCount; ++i)
        DrawOptionSwitch(canvas, ox, oy, SwitchOf(i), kLabels[i], SettingOf(i), i != kModifyTag, hoveredItem_ == i);
}
