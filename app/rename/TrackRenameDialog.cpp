/*
 * Edits three strings of a caller's tags through one reused window. Open copies them into the
 * fields and remembers what each field then shows; Accept writes back only the fields whose text
 * has changed since. tags_ points at the caller's object from Open until Close, so Accept has to
 * run before Close. accepted_ survives Close, which lets RunTrackRenameDialog close the window
 * first and read the result afterwards.
 */
#include "app/rename/TrackRenameDialog.h"

#include <algorithm>

#include "app/hub/WindowOperations.h"
#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "library/tags/TrackInfo.h"
#include "platform/Cursor.h"
#include "platform/Monitors.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/VirtualKeys.h"

namespace {

// Replaces the top byte with alpha limited to 0..255, so 300 counts as 255.
std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

// Tops of the three rows, shared by the edit fields and the icons painted beside them.
constexpr std::int32_t kFieldY[3] = {40, 65, 90};

// The index order is that of fields_ and shown_; all three must change together. Anything above 1
// means the album.
std::u16string* TagField(TrackInfo& tags, std::size_t i) {
    switch (i) {
        case 0:
            return &tags.title;
        case 1:
            return &tags.artist;
        default:
            return &tags.album;
    }
}

}  // namespace

TrackRenameDialog& GetTrackRenameDialog() {
    static TrackRenameDialog dialog;  // UI thread
    return dialog;
}

TrackRenameDialog::TrackRenameDialog() = default;

TrackRenameDialog::~TrackRenameDialog() { Close(); }

bool TrackRenameDialog::Open(platform::WindowHandle owner, TrackInfo* tags) {
    // Ends an earlier opening first. It has to come before tags_ is set, because Close clears it.
    Close();
    accepted_ = false;
    if (!tags) return false;
    tags_ = tags;
    // Centred only the first time; later openings reuse the bounds the window has.
    if (!placed_) {
        std::int32_t cx = 0, cy = 0;
        platform::GetCursorPosition(cx, cy);
        const platform::ScreenRect monitor = platform::MonitorNearestPoint(cx, cy);
        Rect r{0, 0, kWidth, kHeight};
        RectCenterIn(r, Rect{monitor.x, monitor.y, monitor.w, monitor.h});
        SetBounds(r.x, r.y, r.w, r.h);
        placed_ = true;
    }
    SetMinSize(kWidth, kHeight);
    SetMaxSize(kWidth, kHeight);
    if (!Create(owner)) {
        tags_ = nullptr;
        return false;
    }
    platform::SetNativeWindowTitle(Hwnd(), "重命名曲目");
    SetTopmost(true);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        FramedEditBox& field = fields_[i];
        field.SetBounds(15, kFieldY[i], 330, 19);
        if (!field.Create(kFieldLength, this)) {
            // Takes down the window and the fields made so far, so a failure leaves nothing half
            // open.
            Close();
            return false;
        }
        field.SetText(*TagField(*tags, i));
        // Read back from the field and not taken from the tag: a title of 200 characters shows as
        // 128, and comparing with the full one would look like an edit.
        shown_[i] = field.Text();
    }
    ok_.SetCaption(u"确认");
    ok_.SetBounds(190, h_ - 32, 80, 26);
    ok_.Create(this);
    cancel_.SetCaption(u"取消");
    cancel_.SetBounds(270, h_ - 32, 80, 26);
    cancel_.Create(this);
    TakeFocus();
    fields_[0].SetFocus();
    Invalidate();
    return true;
}

// Leaves accepted_ alone. With tags_ null, a late Accept does nothing.
void TrackRenameDialog::Close() {
    for (FramedEditBox& field : fields_) field.Destroy();
    ok_.Destroy();
    cancel_.Destroy();
    DialogWindow::Destroy();
    tags_ = nullptr;
}

void TrackRenameDialog::Accept() {
    if (!tags_) return;
    // A field left as it opened keeps the tag whole: the field holds at most 128 characters, and
    // a longer title must not be cut because only the artist was edited.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].Text() != shown_[i]) *TagField(*tags_, i) = fields_[i].Text();
    }
    accepted_ = true;
}

// Only the title is required: while it is blank there is no OK button. Artist and album may be
// emptied.
void TrackRenameDialog::OnEditNotify(GuiWidget* child) {
    if (child != &fields_[0]) return;
    if (fields_[0].HasNonBlankText())
        ok_.Show();
    else
        ok_.Hide();
}

void TrackRenameDialog::OnButtonClick(GuiWidget* child) {
    if (child == &ok_) {
        // Must come before Close, which drops the pointer to the tags.
        Accept();
        Close();
    } else if (child == &cancel_) {
        Close();
    }
}

bool TrackRenameDialog::OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) {
    if (vk == platform::VK_ESCAPE) {
        // accepted_ is still false from Open, so this counts as a cancel.
        Close();
        return true;
    }
    return DialogWindow::OnWmKeyDown(vk, lParam);
}

void TrackRenameDialog::PaintBackground(bool partial) {
    DialogWindow::PaintBackground(partial);
    Canvas& b = BackBuffer(false);
    Surface& icons = Skin::Icon20();
    if (!icons.IsEmpty()) {
        b.SetColor(WithAlpha(Theme::ContrastColor(), 0x30));
        for (std::int32_t i = 0; i < 3; ++i) {
            // Icon i is the 20-pixel cell at x = 20 * i of the sheet, drawn at the height of field
            // i.
            CellScope cell(icons, {20 * i, 0, 20, 20});
            if (cell.active()) b.DrawSurfaceTinted(icons, 328, kFieldY[i], 0);
        }
    }
    b.SetColor(WithAlpha(Theme::TextColor(false), 0xF0));
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    DrawText(b, GetGuiFont(kGuiFontNormal), u"重命名曲目", Rect{0, 0, w_, 30}, &format);
}

bool RunTrackRenameDialog(platform::WindowHandle owner, TrackInfo& tags) {
    TrackRenameDialog& dialog = GetTrackRenameDialog();
    if (!dialog.Open(owner, &tags)) return false;
    dialog.RunModal();
    // However the loop ended, the pointer to the caller's tags is dropped before this returns.
    dialog.Close();
    return dialog.IsAccepted();
}

void CloseTrackRenameDialog() { GetTrackRenameDialog().Close(); }
