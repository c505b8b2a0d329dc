#include "gui/controls/PathChooser.h"

#include "core/text/TextConvert.h"
#include "core/util/FileOps.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"
#include "platform/FilePickers.h"

namespace {

constexpr Rect kPlusGlyph{0, 45, 15, 15};
constexpr std::uint8_t kBrowseAlpha = 160;
constexpr std::int32_t kHighlightStep = 24;

// Whether a folder picker opened by a chooser is up. UI thread only.
bool gBrowsing = false;

}  // namespace

PathChooser::~PathChooser() { Destroy(); }

bool PathChooser::Create(GuiContainer* parent) {
    Destroy();
    SetHeight(kHeight);
    // The field ends left of the button, so that a press on the button reaches it and the text
    // never runs under it.
    field_.SetBounds(3, 0, w_ - 23, kHeight);
    if (!field_.Create(kCapacity, this)) return false;
    Surface& sheet = Skin::Gui15();
    const Rect whole = sheet.ClipRect();
    sheet.SetClipRect(kPlusGlyph.x, kPlusGlyph.y, kPlusGlyph.w, kPlusGlyph.h);
    browse_.SetImage(&sheet);
    sheet.SetClipRect(whole.x, whole.y, whole.w, whole.h);
    browse_.SetNormalAlpha(kBrowseAlpha);
    browse_.SetBounds(w_ - 18, 3, 15, 15);
    browse_.Create(this);
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
    return true;
}

void PathChooser::Destroy() {
    Detach();
    browse_.Destroy();
    field_.Destroy();
    highlight_ = 0;
}

bool PathChooser::SetPath(std::u16string_view path) {
    if (path.size() > static_cast<std::size_t>(kCapacity)) return false;
    field_.SetText(path);
    return true;
}

std::u16string PathChooser::FolderWithSlash(std::string_view utf8Folder) {
    std::u16string path = Utf8ToWide(utf8Folder);
    if (!path.empty() && path.back() != u'/') path.push_back(u'/');
    return path;
}

void PathChooser::Browse() {
    GuiWindow* window = TopWindow();
    if (!window || gBrowsing) return;
    gBrowsing = true;
    // A window that something else had disabled stays so.
    const bool wasEnabled = window->IsEnabled();
    window->Disable();
    std::string folder;
    const bool picked = platform::PickFolder(std::string(), folder);
    if (wasEnabled) window->Enable();
    gBrowsing = false;
    if (!picked) return;
    // The picker's answer is taken only when it names an existing folder by its absolute path:
    // anything else would be stored as the place of the data folder.
    const std::u16string path = FolderWithSlash(folder);
    if (path.empty() || path.front() != u'/' || !IsDirectory(path) || !SetPath(path)) return;
    field_.Redraw();
    PathChanged();
}

void PathChooser::PathChanged() {
    if (GuiContainer* parent = Parent()) parent->OnPathChanged(this);
}

void PathChooser::OnImageButtonClick(GuiWidget* child) {
    if (child == &browse_) Browse();
}

void PathChooser::Tick(bool force) {
    const bool lit = hovered_ || field_.HasFocus();
    if (StepByteToward(highlight_, lit ? 255 : 0, kHighlightStep) || force) Redraw();
}

void PathChooser::PaintBackground(bool partial) {
    if (partial && Parent()) Parent()->PaintBackground(true);
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const std::uint32_t contrast = Theme::ContrastColor() & 0x00FFFFFFu;
    canvas->SetColor(contrast | (static_cast<std::uint32_t>(highlight_ / 8) << 24));
    canvas->FillRect(r.x, r.y, r.w, r.h);
    canvas->SetColor(contrast | 0x40000000u);
    canvas->DrawSoftRect(r.x, r.y, r.w, r.h);
}
