#pragma once

#include <cstdint>
#include <string>

#include "app/musiclist/TrackListView.h"
#include "gui/controls/BusySpinner.h"
#include "gui/menus/PopupMenu.h"
#include "gui/surface/ImageRef.h"
#include "library/lists/OnlineList.h"

// The album or playlist of the service shown in the music list window (the audition, favourites
// and never-play-again lists included): title, artists, album and duration per row, a spinner
// until the list has arrived (or a message once its fetch failed), and a menu that opens the
// information pages of the track, its artists and its album. The window makes albums read-only.
// UI thread only.
class OnlineTrackView : public TrackListView<OnlineList> {
public:
    enum MenuId : std::int32_t {
        kMenuClear = 1,
        kMenuTrack = 16,
        kMenuAlbum = 17,
        kMenuFirstArtist = 18,  // + the artist's index
    };

    OnlineTrackView();
    ~OnlineTrackView() override;

    void SetList(std::shared_ptr<OnlineList> list) override;

    bool IsPlayingList() const override;
    void Activate(int row) override;
    // Posts NOTIFY_ONLINE_TRACK_MENU with the bound list's index of the row (-1 below the rows).
    void ContextMenu(int row) override;
    void ShowMenu(int index);
    PopupMenu BuildMenu(int index) const;
    void RunMenuCommand(std::int32_t id, const OnlineTrack& track);
    void DeletePressed() override;

    void OnSize() override;
    void Tick(bool force) override;

    const BusySpinner& Spinner() const { return spinner_; }
    // The list has not arrived and its fetch failed: the spinner is gone and the view says so.
    bool FetchFailed() const { return fetchFailed_; }

    static std::u16string DurationText(const OnlineTrack& track);

    static constexpr std::u16string_view kFetchFailedHint = u"未能获取列表内容\n\n请检查网络连接后重新打开";

protected:
    void PaintItem(Canvas& canvas, OnlineTrack& track, std::uint32_t state, int row) override;
    void PaintEmptyHint(Canvas& back, const Rect& view) override;
    void BeforeRemove(const OnlineTrack& track) override;
    void AfterRemove() override;
    void OnCreated() override;

private:
    // A track known only by its id gets its texts from the track-name cache, written back into
    // the shown entry; false while they are not to be had yet.
    bool ResolveTrack(OnlineTrack& track, int row);

    BusySpinner spinner_;
    bool fetchFailed_ = false;
    mutable ImageRef icons_[3];  // track, artist, album (ICON15 row 1), set when a menu is made
};
