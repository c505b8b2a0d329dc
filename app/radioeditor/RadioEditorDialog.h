#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/radioeditor/ElementSlot.h"
#include "app/radioeditor/KindPage.h"
#include "app/radioeditor/KindTabs.h"
#include "gui/controls/FramedEditBox.h"
#include "gui/controls/PushButton.h"
#include "gui/windows/DialogWindow.h"
#include "library/collections/ListRef.h"
#include "library/tracks/IdName.h"

// Creates an element radio from two to sixteen members (tracks, artists, albums of the service)
// or edits one: the service's top hits of a kind or a search on the left, a click adding the entry
// as a member; the name and the sixteen slots on the right. OK writes the radio to the library.
// One process-wide topmost dialog of 560 x 365, not resizable, placed once centred on the
// pointer's monitor. The radio being edited is held by its kind and file name: when it was
// deleted meanwhile, OK changes nothing. UI thread only.
class RadioEditorDialog : public DialogWindow {
public:
    static constexpr std::int32_t kWidth = 560;
    static constexpr std::int32_t kHeight = 365;
    static constexpr std::int32_t kSlots = 16;
    static constexpr std::int32_t kMinMembers = 2;
    static constexpr std::int32_t kNameLength = 64;

    RadioEditorDialog();
    ~RadioEditorDialog() override;

    // Empty, for a new radio. False when the window cannot be made.
    bool OpenNew(platform::WindowHandle owner);
    // On the radio's name and members (read from its file). Nothing for a radio that is no element
    // radio.
    bool OpenForEdit(platform::WindowHandle owner, const ListRef& radio);
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    bool IsEditing() const { return editing_; }

    // Puts the member into the first free slot; one already in a slot flashes that slot, and with
    // every slot full all of them flash. Members without id or name are ignored. True when added.
    bool AddElement(const IdName& member);
    std::int32_t ElementCount() const;
    // The filled slots' members in slot order, each id once.
    std::vector<IdName> Members() const;
    // OK: writes the radio and closes, or says that two members are needed and stays open.
    void Accept();

    void Tick(bool force) override;
    void PaintBackground(bool partial) override;
    void OnButtonClick(GuiWidget* child) override;
    bool OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) override;

    ElementSlot& Slot(std::int32_t i) { return slots_[static_cast<std::size_t>(i)]; }
    FramedEditBox& NameField() { return name_; }
    KindTabs& Tabs() { return tabs_; }
    KindPage& Page(std::int32_t kind) { return pages_[static_cast<std::size_t>(kind)]; }
    GuiContainer& PagesBox() { return pagesBox_; }
    PushButton& OkButton() { return ok_; }
    PushButton& CancelButton() { return cancel_; }
    // Tests: the next opening is placed anew.
    void ResetPlacementForTesting() { placed_ = false; }

private:
    bool OpenWindow(platform::WindowHandle owner);
    void ShowKind(std::int32_t kind);

    std::array<ElementSlot, kSlots> slots_;
    FramedEditBox name_;
    KindTabs tabs_;
    GuiContainer pagesBox_;
    std::array<KindPage, KindTabs::kKinds> pages_;
    PushButton ok_;
    PushButton cancel_;
    bool editing_ = false;
    ListRef edited_;
    bool placed_ = false;
};

RadioEditorDialog& GetRadioEditorDialog();

// The radio's name when the user gave none: the first three members' names joined by ", ", and
// " ..." after them when there are more.
std::u16string DefaultElementRadioName(const std::vector<IdName>& members);

// What OK does with the library and the player; the library's operations unless a test records
// them. Null members restore those.
struct RadioEditorActions {
    bool (*create)(std::u16string_view name, const std::vector<IdName>& members) = nullptr;
    bool (*update)(const ListRef& radio, std::u16string_view name,
                   const std::vector<IdName>& members) = nullptr;
    // Whether the radio still is in the element radios.
    bool (*exists)(const ListRef& radio) = nullptr;
    bool (*isLastPlayed)(const ListRef& radio) = nullptr;
    void (*play)(const ListRef& radio) = nullptr;
    void (*tell)(platform::WindowHandle owner, std::u16string_view text) = nullptr;
};
void SetRadioEditorActionsForTesting(const RadioEditorActions& actions);

// Runs the editor (new with a null radio) until it closes.
void RunElementRadioEditor(platform::WindowHandle owner, const ListRef* radio);
