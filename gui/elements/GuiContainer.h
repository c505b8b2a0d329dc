#pragma once

#include <vector>

#include "gui/elements/GuiWidget.h"

// A widget with an ordered list of child widgets (not owned, no duplicates) that routes mouse
// input, focus and painting to them, and the notifications through which controls report to it.
// UI thread only.
class GuiContainer : public GuiWidget {
public:
    GuiContainer() { flags_ |= kElementContainer; }
    // Clears every child's parent pointer (children are owned by whoever embeds them).
    ~GuiContainer() override;

    void Paint() override;
    void PaintAlpha() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    // Any enabled, visible child's.
    bool ShowsHandCursor() const override;
    bool LButtonDown() override;
    void LButtonUp() override;
    bool RButtonDown() override;
    void RButtonUp() override;
    bool DoubleClick() override;
    void Wheel(std::int32_t notches) override;

    // How controls tell their parent what happened: each calls one of these with itself.
    virtual void OnCheckBoxToggled(GuiWidget* child) { (void)child; }
    virtual void OnImageButtonClick(GuiWidget* child) { (void)child; }
    virtual void OnEditNotify(GuiWidget* child) { (void)child; }
    virtual void OnPathChanged(GuiWidget* child) { (void)child; }
    virtual void OnScroll(GuiWidget* child) { (void)child; }
    virtual void OnButtonClick(GuiWidget* child) { (void)child; }
    virtual void OnChildFocus(GuiWidget* child) { (void)child; }
    virtual void OnChildBlur(GuiWidget* child) { (void)child; }

    // Appends the child unless present and sets its parent (leaving a former parent first).
    void AddChild(GuiWidget* child);
    // Removes it and clears its parent; a capture on it is dropped.
    void RemoveChild(GuiWidget* child);
    const std::vector<GuiWidget*>& Children() const { return children_; }
    GuiWidget* CapturedChild() const { return captured_; }
    void ClearCapturedChild() { captured_ = nullptr; }
    bool HasChild(const GuiWidget* child) const;

protected:
    // Visits the children for a press (left or right): the first enabled, visible one that
    // accepts becomes the captured child.
    template <typename Press>
    bool PressChildren(Press press);

    std::vector<GuiWidget*> children_;
    GuiWidget* captured_ = nullptr;
};
