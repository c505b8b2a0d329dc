#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/controls/FramedEditBox.h"
#include "gui/controls/PushButton.h"
#include "gui/windows/DialogWindow.h"

struct TrackInfo;

// Edits the title, artist and album that a local list shows for one entry: in the entry's tags
// only, never in the file. The caller runs it modally and marks the list modified. One
// process-wide dialog, topmost, 360 x 160, not resizable, placed once centred on the pointer's
// monitor and kept where the user leaves it. UI thread only.
class TrackRenameDialog : public DialogWindow {
public:
    static constexpr std::int32_t kWidth = 360;
    static constexpr std::int32_t kHeight = 160;
    static constexpr std::int32_t kFieldLength = 128;

    TrackRenameDialog();
    ~TrackRenameDialog() override;

    // Opens on the tags (not owned; they must outlive the dialog), owned by `owner`. False, and
    // nothing open, when the window cannot be made.
    bool Open(platform::WindowHandle owner, TrackInfo* tags);
    // The fields, the buttons and the window; the tags stay as they are.
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    // Whether the last opening ended with OK.
    bool IsAccepted() const { return accepted_; }

    void PaintBackground(bool partial) override;
    void OnEditNotify(GuiWidget* child) override;
    void OnButtonClick(GuiWidget* child) override;
    bool OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) override;

    FramedEditBox& TitleField() { return fields_[0]; }
    FramedEditBox& ArtistField() { return fields_[1]; }
    FramedEditBox& AlbumField() { return fields_[2]; }
    PushButton& OkButton() { return ok_; }
    PushButton& CancelButton() { return cancel_; }
    // Tests: the next opening is placed anew.
    void ResetPlacementForTesting() { placed_ = false; }

private:
    void Accept();

    std::array<FramedEditBox, 3> fields_;
    // What each field showed when the dialog opened (cut to the field's length).
    std::array<std::u16string, 3> shown_;
    PushButton ok_;
    PushButton cancel_;
    TrackInfo* tags_ = nullptr;
    bool placed_ = false;
    bool accepted_ = false;
};

TrackRenameDialog& GetTrackRenameDialog();

// Runs the dialog on the tags until it closes: true, with the edited fields written into the
// tags, on OK; false on Cancel, Escape, a close, or when it cannot be opened.
bool RunTrackRenameDialog(platform::WindowHandle owner, TrackInfo& tags);
