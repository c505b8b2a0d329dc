#pragma once

#include <cstdint>
#include <memory>

#include "gui/menus/PopupMenu.h"
#include "gui/windows/DialogWindow.h"
#include "platform/Messages.h"

// A menu on the desktop: a borderless, topmost popup dialog that shows its own copy of a menu
// model, hovers the row under the mouse, opens a child MenuWindow beside a submenu item (to the
// left when it would leave the monitor), and reports the chosen item by posting WM_APP_COMMAND
// (wParam the model's kind, lParam the item's id) to its notify window. It closes once it is no
// longer active; a child menu counts as part of its owner's activity. The keyboard moves the hover
// (Up, Down), opens and leaves submenus (Right, Enter; Left, Esc), chooses (Enter) and closes the
// top menu with nothing chosen (Esc). UI thread only.
//
// The copy keeps the submenu pointers of the model it was made from: those models must live
// while the window is open.
class MenuWindow : public DialogWindow {
public:
    // How many ticks a new menu waits for the desktop to activate it before it counts as left:
    // desktops activate windows in their own time.
    static constexpr std::int32_t kActivationWaitTicks = 25;
    // For this many ticks after it opened, a menu that loses the keyboard to the window it was
    // opened from takes it back: the click that opened the menu may be followed by the desktop
    // activating that window late, which is not the user leaving the menu.
    static constexpr std::int32_t kLateActivationTicks = 15;

    MenuWindow();
    ~MenuWindow() override;

    // Closes the window if it is open, then shows a copy of the menu at the window's position
    // (moved onto the monitor), owned by ownerHwnd, and activates it. False, with the window
    // closed, for an empty menu or when the window cannot be made.
    bool Open(const PopupMenu& menu, platform::WindowHandle ownerHwnd, platform::WindowHandle notifyHwnd);
    // Empties the copy, closes the submenu and destroys the window; after a choice made in this
    // window the keyboard focus goes to the notify window.
    void Close();

    void Tick(bool force) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void WindowMouseMove(std::int32_t x, std::int32_t y) override;
    void WindowMouseLeave() override;
    void WindowLButtonDown() override;
    void WindowLButtonUp() override;
    bool OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) override;
    // The panel, each text row through the shared popup canvas, and the separators.
    void PaintBackground(bool partial) override;

    const PopupMenu& Model() const { return model_; }
    std::int32_t HoveredIndex() const { return hoverIndex_; }
    std::int32_t OpenSubmenuIndex() const { return openSubmenu_; }
    // The id chosen in this window; -1 until an item is chosen here.
    std::int32_t ChosenId() const { return chosen_ ? chosenId_ : -1; }
    bool HasChosen() const { return chosen_; }
    // The open submenu's window, or null.
    MenuWindow* Child() const { return child_.get(); }
    // The menu whose submenu this window shows, or null for a top menu.
    MenuWindow* ParentMenu() const { return parentMenu_; }
    platform::WindowHandle OwnerHandle() const { return owner_; }
    platform::WindowHandle NotifyHandle() const { return notify_; }
    // The top of a text row or separator in window coordinates (rows laid out from y 0).
    std::int32_t RowY(std::int32_t index) const;

private:
    // The keyboard went to the window this menu was opened from (or one of its owners) while the
    // pointer stays at the menu.
    bool LostToLateActivation() const;
    // The enabled text item whose row holds y, or -1 (separators, disabled items, outside).
    std::int32_t ItemAtY(std::int32_t y) const;
    // Opens the item's submenu in a new child window beside its row; with hoverFirst the child
    // hovers its first enabled text item (opened from the keyboard).
    void OpenSubmenu(std::int32_t index, bool hoverFirst);
    // Destroys the child window, giving the keyboard back to this window when the child chain
    // held it (so that this one stays active).
    void DeleteChild();
    // Forgets a child whose window closed by itself (Left or Esc in it).
    void DropClosedChild();
    // Marks the item chosen, posts it to the notify window and closes the whole chain.
    void Choose(std::int32_t index);
    // Sets the hover, deleting the child when it no longer hovers the child's item; true when
    // the hover changed.
    bool SetHover(std::int32_t index);
    // The next enabled text item after (step 1) or before (step -1) `from`, wrapping; -1 when
    // there is none.
    std::int32_t NextEnabled(std::int32_t from, std::int32_t step) const;
    void HoverFirstEnabled();
    // The top menu of the chain this window belongs to.
    MenuWindow* TopMenu();
    void PaintItem(Canvas& back, const MenuItem& item, std::int32_t y, bool highlighted);
    void PaintSeparator(Canvas& back, std::int32_t y);

    platform::WindowHandle owner_ = platform::kNoWindow;
    platform::WindowHandle notify_ = platform::kNoWindow;
    PopupMenu model_;
    std::int32_t hoverIndex_ = -1;
    std::int32_t openSubmenu_ = -1;
    std::int32_t chosenId_ = -1;
    bool chosen_ = false;
    std::unique_ptr<MenuWindow> child_;
    MenuWindow* parentMenu_ = nullptr;
    // Whether the window was active since it opened, how many ticks it waited for that, and
    // whether its close request is already on its way.
    bool wasActive_ = false;
    std::int32_t openTicks_ = 0;
    std::int32_t waitedTicks_ = 0;
    bool closePosted_ = false;
};
