#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Messages.h"

class GuiWindow;

// What is being dragged over a window: the local files (UTF-8 paths) of the drag.
struct DragData {
    std::vector<std::string> paths;
};

// Receives the drag events of one native window in desktop coordinates and hands them to its own
// operations; the effect (DROPEFFECT_ values) is whatever those leave in it. UI thread only: the
// desktop calls it while the UI thread pumps.
class DropTarget {
public:
    virtual ~DropTarget() = default;

    void DragEnter(const DragData& data, std::uint32_t keys, std::int32_t x, std::int32_t y, std::uint32_t& effect) {
        OnDragEnter(data, keys, x, y, effect);
    }
    void DragOver(std::uint32_t keys, std::int32_t x, std::int32_t y, std::uint32_t& effect) {
        OnDragOver(keys, x, y, effect);
    }
    void DragLeave() { OnDragLeave(); }
    void Drop(const DragData& data, std::uint32_t keys, std::int32_t x, std::int32_t y, std::uint32_t& effect) {
        OnDrop(data, keys, x, y, effect);
    }

protected:
    virtual void OnDragEnter(const DragData& data, std::uint32_t keys, std::int32_t x, std::int32_t y,
                             std::uint32_t& effect) = 0;
    virtual void OnDragOver(std::uint32_t keys, std::int32_t x, std::int32_t y, std::uint32_t& effect) = 0;
    virtual void OnDragLeave() = 0;
    virtual void OnDrop(const DragData& data, std::uint32_t keys, std::int32_t x, std::int32_t y,
                        std::uint32_t& effect) = 0;
};

// Forwards every drag event to its owner window with the point in the owner's client coordinates
// (the desktop point less the owner's position). Without an owner it does nothing.
class WindowDropTarget final : public DropTarget {
public:
    void SetOwner(GuiWindow* owner) { owner_ = owner; }
    GuiWindow* Owner() const { return owner_; }

protected:
    void OnDragEnter(const DragData& data, std::uint32_t keys, std::int32_t x, std::int32_t y,
                     std::uint32_t& effect) override;
    void OnDragOver(std::uint32_t keys, std::int32_t x, std::int32_t y, std::uint32_t& effect) override;
    void OnDragLeave() override;
    void OnDrop(const DragData& data, std::uint32_t keys, std::int32_t x, std::int32_t y, std::uint32_t& effect) override;

private:
    GuiWindow* owner_ = nullptr;
};

// The drop target of a window created with acceptsDrops (the native window was made accepting
// drops); Create sets its owner. Revoking drops it and clears the pointer.
std::unique_ptr<WindowDropTarget> RegisterWindowDropTarget(platform::WindowHandle window);
void RevokeWindowDropTarget(std::unique_ptr<WindowDropTarget>& target, platform::WindowHandle window);
