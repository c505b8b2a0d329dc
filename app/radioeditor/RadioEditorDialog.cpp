/*
 * Assembles the editor from long-lived child widgets, which are attached at each opening and
 * detached at each closing. A pick in a grid or result list goes through a plain function to
 * AddElement and into a slot; the slots themselves are the record of the chosen members, with no
 * separate list to keep in step. Accept gathers them and creates or updates the radio, depending
 * on editing_, then closes. The callbacks carry no pointer to the dialog, so they reach it through
 * GetRadioEditorDialog, which ties this code to a single instance.
 */
#include "app/radioeditor/RadioEditorDialog.h"

#include <algorithm>

#include "app/hub/WindowOperations.h"
#include "core/settings/DataFolders.h"
#include "core/util/Trim.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/Collections.h"
#include "library/operations/LibraryOperations.h"
#include "library/stores/ElementRadioFile.h"
#include "platform/Cursor.h"
#include "platform/Monitors.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/VirtualKeys.h"

namespace {

std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

constexpr std::int32_t kRightWidth = 200;

// The wrappers below test their own entry each, so a partly filled set replaces some operations
// and leaves the library's for the others.
RadioEditorActions gActions;  // UI thread

bool CreateRadio(std::u16string_view name, const std::vector<IdName>& members) {
    return gActions.create ? gActions.create(name, members) : CreateElementRadio(name, members);
}
bool UpdateRadio(const ListRef& radio, std::u16string_view name, const std::vector<IdName>& members) {
    return gActions.update ? gActions.update(radio, name, members) : UpdateElementRadio(radio, name, members);
}
bool Exists(const ListRef& radio) {
    return gActions.exists ? gActions.exists(radio) : gElementRadios.IndexOf(radio) >= 0;
}
bool IsLastPlayed(const ListRef& radio) {
    return gActions.isLastPlayed ? gActions.isLastPlayed(radio) : IsLastPlayedList(radio);
}
void Play(const ListRef& radio) {
    if (gActions.play)
        gActions.play(radio);
    else
        PlayListRef(&radio, -1);
}
void Tell(platform::WindowHandle owner, std::u16string_view text) {
    if (gActions.tell)
        gActions.tell(owner, text);
    else
        ShowMessageDialog(owner, text, kMessageOk, 360);
}

// The whole dialog is repainted since the member count is drawn by its background, not by the
// slot.
void SlotRemoved() { GetRadioEditorDialog().Invalidate(); }
// Goes by the tabs' stored selection, so that must be set before this runs. One page is shown and
// the others are hidden.
void KindSelected(std::int32_t) {
    RadioEditorDialog& dialog = GetRadioEditorDialog();
    for (std::int32_t kind = 0; kind < KindTabs::kKinds; ++kind) {
        if (kind == dialog.Tabs().Selected())
            dialog.Page(kind).Show();
        else
            dialog.Page(kind).Hide();
    }
    dialog.Invalidate();
}
void GridPicked(const OnlineTrack& entry) { GetRadioEditorDialog().AddElement(entry.track); }
void ResultPicked(const OnlineTrack& entry, std::int32_t part) {
    RadioEditorDialog& dialog = GetRadioEditorDialog();
    dialog.AddElement(entry.track);
    // A click on the name ends the search: the page shows its top hits again.
    if (part == 0) {
        // Done after the member is added, and also when AddElement turned it down as a duplicate
        // or for want of a free slot.
        const std::int32_t kind = dialog.Tabs().Selected();
        if (kind >= 0) dialog.Page(kind).Box().ClearAndNotify();
    }
}

}  // namespace

void SetRadioEditorActionsForTesting(const RadioEditorActions& actions) { gActions = actions; }

// Members A, B, C and D give "A, B, C ..."; exactly three give "A, B, C" without the dots, and
// none give an empty name.
std::u16string DefaultElementRadioName(const std::vector<IdName>& members) {
    std::u16string name;
    for (std::size_t i = 0; i < members.size() && i < 3; ++i) {
        if (i > 0) name += u", ";
        name += members[i].name;
    }
    if (members.size() > 3) name += u" ...";
    return name;
}

RadioEditorDialog& GetRadioEditorDialog() {
    static RadioEditorDialog dialog;  // UI thread
    return dialog;
}

RadioEditorDialog::RadioEditorDialog() = default;

RadioEditorDialog::~RadioEditorDialog() { Close(); }

bool RadioEditorDialog::OpenWindow(platform::WindowHandle owner) {
    // Takes the children of an earlier opening out of the window and off the tick list before they
    // are added again below. It also runs when nothing was open.
    Close();
    // Cleared at each opening, so that a new radio made after an edit is not written over the
    // edited one.
    editing_ = false;
    edited_ = ListRef();
    // Later openings skip this and keep the bounds the window already has.
    if (!placed_) {
        std::int32_t cx = 0, cy = 0;
        platform::GetCursorPosition(cx, cy);
        const platform::ScreenRect monitor = platform::MonitorNearestPoint(cx, cy);
        Rect r{0, 0, kWidth, kHeight};
        RectCenterIn(r, Rect{monitor.x, monitor.y, monitor.w, monitor.h});
        SetBounds(r.x, r.y, r.w, r.h);
        placed_ = true;
    }
    // Equal limits are what hold the size fixed.
    SetMinSize(kWidth, kHeight);
    SetMaxSize(kWidth, kHeight);
    // A failure returns before any child is attached.
    if (!Create(owner)) return false;
    platform::SetNativeWindowTitle(Hwnd(), "元素电台");
    SetTopmost(true);

    // At 560 px wide the split is 360 for the pages and 200 for the name and slots.
    const std::int32_t w = w_, h = h_, left = w - kRightWidth;
    tabs_.SetBounds(0, 0, left, 21);
    tabs_.onSelect = &KindSelected;
    AddChild(&tabs_);
    Gui::AddTickListener(&tabs_);
    pagesBox_.SetBounds(0, 21, left, h - 21);
    AddChild(&pagesBox_);
    for (std::int32_t kind = 0; kind < KindTabs::kKinds; ++kind) {
        KindPage& page = pages_[static_cast<std::size_t>(kind)];
        page.SetBounds(0, 0, left - 1, h - 21);
        page.Create(kind, &pagesBox_);
        // Pages start hidden; the KindSelected call further down shows the selected one.
        page.Hide();
        page.Grid().onPick = &GridPicked;
        page.Results().onPick = &ResultPicked;
    }
    name_.SetBounds(w - 170, 32, 140, 20);
    name_.Create(kNameLength, this);
    name_.SetPlaceholder(u"请在此输入电台名称");
    for (std::int32_t i = 0; i < kSlots; ++i) {
        ElementSlot& slot = slots_[static_cast<std::size_t>(i)];
        // Two columns, filled row by row: slot 5 is in the right one at x = 560 - 98 = 462 and y =
        // 73 + 28 * 2 = 129. The eighth row ends at 290, above the count text that starts at 295.
        slot.SetBounds(i % 2 == 0 ? w - 190 : w - 98, 73 + 28 * (i / 2), ElementSlot::kWidth,
                       ElementSlot::kHeight);
        slot.ClearMember();
        slot.onRemoved = &SlotRemoved;
        AddChild(&slot);
        Gui::AddTickListener(&slot);
    }
    ok_.SetCaption(u"确定");
    ok_.SetBounds(w - 180, h - 30, 80, 20);
    ok_.Create(this);
    cancel_.SetCaption(u"取消");
    cancel_.SetBounds(w - 100, h - 30, 80, 20);
    cancel_.Create(this);
    tabs_.SelectDefault();
    // SelectDefault reports nothing when a tab is still selected from the last opening, so the
    // pages are set here in either case. This has to follow their creation.
    if (tabs_.Selected() >= 0) KindSelected(tabs_.Selected());
    TakeFocus();
    Invalidate();
    return true;
}

bool RadioEditorDialog::OpenNew(platform::WindowHandle owner) { return OpenWindow(owner); }

bool RadioEditorDialog::OpenForEdit(platform::WindowHandle owner, const ListRef& radio) {
    if (!radio.IsElementRadio()) return false;
    if (!OpenWindow(owner)) return false;
    // Set after OpenWindow, which resets both fields.
    editing_ = true;
    edited_ = radio;
    name_.SetText(radio.name);
    std::u16string folder;
    IdName station;
    std::vector<IdName> members;
    // If the folder or the file cannot be read, the dialog still opens with the radio's name and
    // empty slots.
    if (GetLocalFolder(folder) && ReadElementRadioFile(folder + radio.data, station, members)) {
        std::int32_t filled = 0;
        for (const IdName& member : members) {
            if (member.id.empty()) continue;
            if (filled >= kSlots) break;
            // The index moves on just for members that are used, so entries without an id leave no
            // gaps; anything past the sixteenth is left out.
            slots_[static_cast<std::size_t>(filled++)].SetMember(member);
        }
    }
    Invalidate();
    return true;
}

// Reached from OpenWindow, Accept, Escape, the cancel button, the end of the modal run and the
// destructor, so it has to bear being run twice in a row. The selected tab is not reset and
// carries over to the next opening.
void RadioEditorDialog::Close() {
    name_.Destroy();
    Gui::RemoveTickListener(&tabs_);
    tabs_.Detach();
    for (KindPage& page : pages_) page.Destroy();
    pagesBox_.Detach();
    ok_.Destroy();
    cancel_.Destroy();
    for (ElementSlot& slot : slots_) {
        Gui::RemoveTickListener(&slot);
        slot.ClearMember();
        slot.Detach();
    }
    DialogWindow::Destroy();
}

bool RadioEditorDialog::AddElement(const IdName& member) {
    if (member.id.empty() || member.name.empty()) return false;
    // All slots are searched for the id before a free one is taken, since removals leave gaps:
    // with slot 0 empty and the member in slot 3, picking it again must flash slot 3 and not fill
    // slot 0.
    for (ElementSlot& slot : slots_) {
        if (slot.IsFilled() && slot.Member().id == member.id) {
            slot.Flash();
            Invalidate();
            return false;
        }
    }
    for (ElementSlot& slot : slots_) {
        if (slot.IsFilled()) continue;
        slot.SetMember(member);
        Invalidate();
        return true;
    }
    // Reached when no slot was free.
    for (ElementSlot& slot : slots_) slot.Flash();
    Invalidate();
    return false;
}

std::int32_t RadioEditorDialog::ElementCount() const {
    return static_cast<std::int32_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const ElementSlot& s) { return s.IsFilled(); }));
}

std::vector<IdName> RadioEditorDialog::Members() const {
    std::vector<IdName> members;
    for (const ElementSlot& slot : slots_) {
        if (!slot.IsFilled()) continue;
        // AddElement refuses an id that is already there, but OpenForEdit fills the slots from the
        // file without that check, so repeats are dropped here. The first one keeps its place.
        const bool seen = std::any_of(members.begin(), members.end(),
                                      [&](const IdName& m) { return m.id == slot.Member().id; });
        if (!seen) members.push_back(slot.Member());
    }
    return members;
}

void RadioEditorDialog::Accept() {
    if (ElementCount() < kMinMembers) {
        // The dialog takes no input while the message is up, and afterwards stays open with its
        // slots as they were.
        Disable();
        Tell(Hwnd(), u"电台至少需要两个元素");
        Enable();
        return;
    }
    const std::vector<IdName> members = Members();
    std::u16string name = name_.HasNonBlankText() ? name_.Text() : DefaultElementRadioName(members);
    // Applies to a typed name and to the one built from the members alike.
    TrimString(name);
    if (editing_) {
        // The radio may have been deleted while the dialog was open: nothing is written then,
        // neither a member file nor a name for an entry that is gone.
        const ListRef radio = edited_;
        // The order of the tests matters: the update runs for a radio that still exists, and
        // playback starts after a successful update if this was the list last played, so that the
        // player takes up the new members.
        if (Exists(radio) && UpdateRadio(radio, name, members) && IsLastPlayed(radio)) Play(radio);
    } else {
        CreateRadio(name, members);
    }
    Close();
}

void RadioEditorDialog::Tick(bool force) { DialogWindow::Tick(force); }

void RadioEditorDialog::OnButtonClick(GuiWidget* child) {
    if (child == &ok_)
        Accept();
    else if (child == &cancel_)
        Close();
}

bool RadioEditorDialog::OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) {
    // Handled ahead of the base class; it closes without writing anything, as the cancel button
    // does.
    if (vk == platform::VK_ESCAPE) {
        Close();
        return true;
    }
    return DialogWindow::OnWmKeyDown(vk, lParam);
}

void RadioEditorDialog::PaintBackground(bool) {
    Canvas& b = BackBuffer(false);
    // Follows the tab strip's width so the background meets its edge, and falls back to the fixed
    // split while the strip has no width.
    const std::int32_t left = tabs_.GetWidth() > 0 ? tabs_.GetWidth() : w_ - kRightWidth;
    const std::int32_t right = w_ - left;
    b.SetColor(Theme::BodyColor(false) | 0xFF000000u);
    b.FillRect(0, 0, left, h_);
    b.SetColor(Theme::PanelColor(false) | 0xFF000000u);
    b.FillRect(left, 0, right, h_);
    // The strip behind the tabs is painted over with the panel colour, against which the selected
    // tab stands out in the body colour.
    b.FillRect(0, 0, left, 21);
    b.SetColor(WithAlpha(Theme::ContrastColor(), 0x10));
    b.DrawVLine(left, 20, h_ - 2);

    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    b.SetColor(WithAlpha(Theme::TextColor(false), 0xF0));
    DrawText(b, font, editing_ ? u"编辑元素电台" : u"新建元素电台", {left, 0, right, 30}, &format);
    const std::int32_t count = ElementCount();
    if (count > 0) {
        std::u16string text;
        // Five members show "5 / 16"; at sixteen the text says that the slots are full, and with
        // none the hint below takes its place.
        if (count >= kSlots) {
            text = u"元素已满";
        } else {
            const std::string digits = std::to_string(count) + " / " + std::to_string(kSlots);
            // Digits, spaces and a slash are ASCII, so widening char by char gives valid UTF-16.
            text.assign(digits.begin(), digits.end());
        }
        b.SetColor(WithAlpha(Theme::TextColor(false), 0xC0));
        DrawText(b, font, text, {left, h_ - 70, right, 30}, &format);
    } else {
        // A format of its own without noWrap, because the hint has line breaks and is wider than a
        // one-line caption.
        platform::TextFormat wrapped;
        wrapped.align = platform::TextAlign::Center;
        wrapped.lineAlign = platform::TextAlign::Center;
        b.SetColor(WithAlpha(Theme::TextColor(false), 0x80));
        DrawText(b, font, u"请从左边选择至少两个元素\n\n最多可以选择 16 个元素", {left, 23, right, h_ - 23},
                 &wrapped);
    }
    DrawHighlightBand(b, left + 30, 60, right - 60, 3, Theme::ContrastColor());
}

void RunElementRadioEditor(platform::WindowHandle owner, const ListRef* radio) {
    RadioEditorDialog& dialog = GetRadioEditorDialog();
    const bool open = radio ? dialog.OpenForEdit(owner, *radio) : dialog.OpenNew(owner);
    if (!open) return;
    dialog.RunModal();
    // OK, cancel and Escape have closed the dialog by now; this covers a modal run that ended in
    // another way.
    dialog.Close();
}

void CloseElementRadioEditor() { GetRadioEditorDialog().Close(); }

bool IsElementRadioEditorOpen() { return GetRadioEditorDialog().IsOpen(); }
