#pragma once

#include <cstdint>

#include "gui/elements/GuiWidget.h"
#include "gui/menus/MenuBarItems.h"
#include "gui/menus/MenuWindow.h"

class GuiContainer;
class PopupMenu;

// A row of drop-down buttons (the music list window's toolbar). A press and release on a
// button, or moving onto another button while a drop-down is open, makes it the open item and
// runs ItemActivated, where the window builds the drop-down and shows it with OpenMenu. The
// drop-downs run without a modal loop: their choice arrives at the bar's window as
// WM_APP_COMMAND. The bar shows its icons while the mouse is away and fades to the texts when the
// mouse comes over its window. UI thread only.
class MenuBar : public GuiWidget {
public:
    static constexpr std::uint8_t kHighlightStep = 24;

    MenuBar() = default;
    ~MenuBar() override;

    // Shows the items (not owned; they must outlive the bar) in parent and joins the tick.
    void Create(MenuBarItemList* items, GuiContainer* parent);
    // Closes the drop-down and leaves the parent; no items.
    void Destroy();
    // Shows the menu as the bar's drop-down with its top-left corner at the desktop point, owned
    // by and reporting to the bar's window. Nothing for an empty menu or without a window. The
    // menu's submenus must live while it is open.
    void OpenMenu(const PopupMenu& menu, std::int32_t x, std::int32_t y);
    // The item became the open item; the window's subclass opens its drop-down.
    virtual void ItemActivated(std::int32_t index) { (void)index; }

    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;
    void LButtonUp() override;

    MenuBarItemList* Items() const { return items_; }
    std::int32_t OpenItem() const { return openItem_; }
    std::int32_t HoveredItem() const { return hoveredItem_; }
    std::uint8_t Highlight() const { return highlight_; }
    MenuWindow& DropDown() { return menu_; }

private:
    // The enabled item under the bar's point, or -1.
    std::int32_t ItemAt(std::int32_t x, std::int32_t y);
    void Activate(std::int32_t index);

    MenuBarItemList* items_ = nullptr;
    MenuWindow menu_;
    std::int32_t openItem_ = -1;
    std::int32_t hoveredItem_ = -1;
    std::uint8_t highlight_ = 0;
    // Ticks the open item waits for its drop-down: the window opens it from a posted message.
    std::int32_t openWait_ = 0;
};
