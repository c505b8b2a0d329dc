#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/controls/EditBox.h"
#include "gui/controls/ImageButton.h"
#include "gui/elements/GuiContainer.h"

// A field for a folder path with a browse button that opens the desktop's folder picker. The
// picker runs on the UI thread and keeps the program's messages and ticks going while it is open,
// so the skinned windows stay painted behind it; the chooser's window is disabled meanwhile.
// A member of its window object; UI thread only.
class PathChooser : public GuiContainer {
public:
    // Room for the longest path Linux hands out.
    static constexpr std::int32_t kCapacity = 4096;
    static constexpr std::int32_t kHeight = 21;

    PathChooser() = default;
    ~PathChooser() override;

    // Height 21, the field and the browse button laid out in the width set before; added to the
    // parent; joins the tick. False when the field cannot be made.
    bool Create(GuiContainer* parent);
    void Destroy();

    void SetReadOnly(bool on) { field_.SetReadOnly(on); }
    // No notification. A path longer than the capacity is refused (false, nothing changes):
    // a cut path would name another folder.
    bool SetPath(std::u16string_view path);
    const std::u16string& Path() const { return field_.Text(); }
    bool HasPath() const { return field_.HasNonBlankText(); }
    void SetPlaceholder(const char16_t* text) { field_.SetPlaceholder(text); }

    // Opens the folder picker. On return the field holds the chosen folder with one trailing '/'
    // and PathChanged has run, or nothing changed. A call while a picker is open returns at once.
    void Browse();
    // The parent's OnPathChanged with the chooser.
    virtual void PathChanged();
    // The folder picker's answer as the field shows it: the chosen folder with one trailing '/';
    // empty for no choice.
    static std::u16string FolderWithSlash(std::string_view utf8Folder);

    void Tick(bool force) override;
    void PaintBackground(bool partial) override;
    void OnImageButtonClick(GuiWidget* child) override;

    EditBox& Field() { return field_; }
    ImageButton& BrowseButton() { return browse_; }
    std::uint8_t Highlight() const { return highlight_; }

private:
    EditBox field_;
    ImageButton browse_;
    std::uint8_t highlight_ = 0;
};
