#pragma once

#include <cstdint>
#include <memory>

#include "app/lyricdialog/LyricResultView.h"
#include "gui/controls/BusySpinner.h"
#include "gui/controls/CheckBox.h"
#include "gui/controls/PushButton.h"
#include "gui/controls/RoundedEditBox.h"
#include "gui/windows/DialogWindow.h"
#include "library/tracks/LocalTrack.h"

class PlayerLink;

// The modal search of the lyric server for the playing local track: its title, artist and album
// in three boxes, the results, the preview of the fetched lyric and pictures, and "下载", which
// puts what the download options allow into the playing list's entry and the now-playing lyrics
// and pictures. The search and the fetch run on the lyric workers (LyricWorkers.h); the dialog
// reads their results under the lyric lock. One process-wide object (GetLyricDownloadDialog);
// its native window exists only while it is open. UI thread only.
class LyricDownloadDialog : public DialogWindow {
public:
    static constexpr std::int32_t kWidth = 350;
    static constexpr std::int32_t kHeight = 640;
    static constexpr std::int32_t kMaxField = 128;

    LyricDownloadDialog();
    ~LyricDownloadDialog() override;

    // Closes it if open; the request becomes the playing entry; the first open places it 350 x
    // 640 centred on the monitor under the pointer; created owned by `owner` with its children
    // and the four options from the settings; the search starts at once. False when the window
    // cannot be made.
    bool Open(platform::WindowHandle owner);
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    // The four check boxes read the settings again.
    void ReloadOptions();

    // The request's texts from the three boxes (fromBoxes), the boxes from the request, and the
    // search (ignored while a search or fetch runs).
    void Search(bool fromBoxes);
    // "下载": the fetched result into the request as the options allow, then into the playing
    // list's equal entry, and when the request still plays into the now-playing lyrics and
    // pictures.
    void Apply();

    void Tick(bool force) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintBackground(bool partial) override;
    void PaintChildren() override;
    void OnButtonClick(GuiWidget* child) override;
    void OnCheckBoxToggled(GuiWidget* child) override;

    const LocalTrack& Request() const { return request_; }
    RoundedEditBox& TitleBox() { return title_; }
    RoundedEditBox& ArtistBox() { return artist_; }
    RoundedEditBox& AlbumBox() { return album_; }
    PushButton& SearchButton() { return search_; }
    PushButton& DownloadButton() { return download_; }
    PushButton& CloseButton() { return close_; }
    PushButton& NotFoundButton() { return notFound_; }
    CheckBox& LyricOption() { return optLyric_; }
    CheckBox& AlbumPictureOption() { return optAlbum_; }
    CheckBox& ArtistPictureOption() { return optArtist_; }
    CheckBox& ModifyTagOption() { return optModifyTag_; }
    BusySpinner& Spinner() { return spinner_; }
    LyricResultView& Results() { return results_; }
    bool ApplyWhenFetched() const { return applyWhenFetched_; }

    // Tests: the position the preview follows comes from this link (null: the engine's).
    void SetPlayerLinkForTesting(PlayerLink* link) { link_ = link; }

private:
    void DestroyChildren();
    void SetEnabled(PushButton& button, bool enabled, bool& changed);

    LocalTrack request_;
    RoundedEditBox title_, artist_, album_;
    PushButton search_, notFound_, download_, close_;
    CheckBox optLyric_, optAlbum_, optArtist_, optModifyTag_;
    BusySpinner spinner_;
    LyricResultView results_;
    bool applyWhenFetched_ = false;
    bool placed_ = false;
    PlayerLink* link_ = nullptr;
};

LyricDownloadDialog& GetLyricDownloadDialog();

// The request of a dialog opened now: the playing list's current entry when a local file plays
// from a list, else the now-playing record's title, artist, album, segment and file. Any thread.
LocalTrack PlayingLocalRequest();
