#pragma once

#include <cstdint>

#include "gui/elements/GuiWidget.h"
#include "library/tracks/IdName.h"

// One of the element-radio editor's sixteen member slots: the member's kind icon and name, which
// give way to a remove glyph under the mouse; a press and release on a filled slot empties it. A
// slot flashes when a member is put in it or is already there. A member of the editor; UI thread.
class ElementSlot : public GuiWidget {
public:
    static constexpr std::int32_t kWidth = 88;
    static constexpr std::int32_t kHeight = 21;

    bool IsFilled() const { return !member_.id.empty(); }
    const IdName& Member() const { return member_; }
    void SetMember(const IdName& member);
    void ClearMember();
    void Flash() { flash_ = 0x80; }
    std::uint8_t FlashLevel() const { return flash_; }

    // Called after a release emptied the slot.
    void (*onRemoved)() = nullptr;

    void Tick(bool force) override;
    void Paint() override;
    bool LButtonDown() override;
    void LButtonUp() override;

private:
    IdName member_;
    bool pressed_ = false;
    std::uint8_t hover_ = 0;
    std::uint8_t flash_ = 0;
};
