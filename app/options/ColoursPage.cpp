/*
 * Lets the user pick the theme's body and action colours from fixed cells, set the border's alpha
 * with a slider and switch the blur. Click and OnScroll write straight to Theme and ask for a
 * repaint of all windows. The page itself stores only which cells match the theme, so
 * FindCurrentCells must run again after a colour change for the marks to follow. The blur switch
 * depends on desktop composition: drawing and hit-testing use the last known answer, while showing
 * the page and clicking the switch ask again.
 */
#include "app/options/ColoursPage.h"

#include "app/hub/AppMessageWindow.h"
#include "core/services/AppMessages.h"
#include "core/util/SystemInfo.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/ColorMath.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Blur.h"
#include "platform/Messages.h"
#include "platform/window/NativeWindow.h"

namespace {

// Row by row, sixteen to a row; the position in the array is the item number that HitTest returns
// and Click looks up.
constexpr std::array<std::uint32_t, ColoursPage::kBodyCells> kBody = {
    0xFF000000, 0xFF201010, 0xFF201810, 0xFF202010, 0xFF102010, 0xFF101820, 0xFF101020, 0xFF201020,
    0xFFA0A0A0, 0xFFC06060, 0xFFC09060, 0xFFB0B060, 0xFF70B070, 0xFF60A0B0, 0xFF7070C0, 0xFFB070B0,
    0xFF202020, 0xFF402828, 0xFF403020, 0xFF404020, 0xFF304030, 0xFF203040, 0xFF282840, 0xFF403040,
    0xFFB8B8B8, 0xFFC09090, 0xFFC0A080, 0xFFB0B080, 0xFF88B888, 0xFF80B0B0, 0xFF9898C0, 0xFFB890B8,
    0xFF404040, 0xFF604040, 0xFF605040, 0xFF606040, 0xFF406040, 0xFF405060, 0xFF484860, 0xFF604860,
    0xFFD0D0D0, 0xFFC0A8A8, 0xFFB8B0A0, 0xFFB8B8B0, 0xFFA8B8A8, 0xFFA0B8C0, 0xFFB0B0C0, 0xFFC0B0C0};
constexpr std::array<std::uint32_t, ColoursPage::kColumns> kAction = {
    0xFF000000, 0xFF601010, 0xFF604010, 0xFF606000, 0xFF106010, 0xFF104060, 0xFF101060, 0xFF501050,
    0xFF808080, 0xFFF00000, 0xFFF0A040, 0xFFF0F040, 0xFF60E060, 0xFF40D0E0, 0xFF4060F0, 0xFFF040F0};

constexpr std::int32_t kCellW = 20;
constexpr std::int32_t kCellH = 15;

// When set, replaces the desktop's answer in both IsCompositionOn and AskComposition.
bool (*gCompositionQuery)() = nullptr;

// Cells are 20 wide with a gap of 3: column 2 starts at 64.
std::int32_t CellX(std::int32_t column) { return 18 + 23 * column; }

}  // namespace

const std::array<std::uint32_t, ColoursPage::kBodyCells>& ColoursPage::BodyColors() { return kBody; }
const std::array<std::uint32_t, ColoursPage::kColumns>& ColoursPage::ActionColors() { return kAction; }
void ColoursPage::SetCompositionQueryForTesting(bool (*query)()) { gCompositionQuery = query; }
bool ColoursPage::IsCompositionOn() {
    return gCompositionQuery ? gCompositionQuery() : platform::IsCompositionOn();
}
// OnShowing drops the result, since it asks only to refresh what IsCompositionOn reports
// afterwards.
bool ColoursPage::AskComposition() {
    return gCompositionQuery ? gCompositionQuery() : IsCompositionEnabled();
}

// The switch shows the desktop as it is when the page comes up, not as it was at the start.
void ColoursPage::OnShowing() { AskComposition(); }

void PostRedrawAll() {
    const platform::WindowHandle hub = AppMessageWindow::Handle();
    // Posted, so the caller goes on without waiting for the repaint; with no hub window the
    // request is dropped.
    if (hub != platform::kNoWindow) platform::PostMessage(hub, WM_APP_NOTIFY, NOTIFY_REDRAW_ALL, 0);
}

// In the body grid a gap counts towards the cell on its left or above it. For x = 70, y = 60 the
// column is 52 / 23 = 2 and the row 20 / 18 = 1, giving item 18. At y = 135 the row comes out as
// 5, so the test falls through to the action row and gives kActionBase + 2.
std::int32_t ColoursPage::HitTest(std::int32_t x, std::int32_t y) const {
    if (x >= 18) {
        const std::int32_t column = (x - 18) / 23;
        if (column < kColumns) {
            if (y >= 40) {
                const std::int32_t row = (y - 40) / 18;
                if (row <= 2) return kColumns * row + column;
            }
            if (y >= 130 && y <= 144) return kActionBase + column;
        }
    }
    // Repeats the box of kAero. With composition off the switch cannot be hit, in line with its
    // disabled look in Draw.
    if (x >= 281 && x <= 380 && y >= 162 && y <= 176 && IsCompositionOn()) return kAeroSwitch;
    return -1;
}

void ColoursPage::Click(std::int32_t item) {
    if (item == kAeroSwitch) {
        // The compositor may have ended since the page was drawn: the switch then only greys.
        if (!AskComposition()) {
            Changed();
            return;
        }
        Theme::SetVistaAero(!Theme::VistaAero());
        Aero::ApplyToAll();
    } else if (item >= 0 && item < kBodyCells) {
        Theme::SetBodyColor(kBody[static_cast<std::size_t>(item)]);
    } else if (item >= kActionBase && item < kActionBase + kColumns) {
        Theme::SetActionColor(kAction[static_cast<std::size_t>(item - kActionBase)]);
    } else {
        return;
    }
    FindCurrentCells();
    PostRedrawAll();
}

// Compares whole values, alpha included, so a theme colour that is not exactly in the tables
// leaves -1 and no cell is marked.
void ColoursPage::FindCurrentCells() {
    bodyCell_ = actionCell_ = -1;
    for (std::int32_t i = 0; i < kBodyCells; ++i)
        if (kBody[static_cast<std::size_t>(i)] == Theme::BodyColor()) bodyCell_ = i;
    for (std::int32_t i = 0; i < kColumns; ++i)
        if (kAction[static_cast<std::size_t>(i)] == Theme::ActionColor()) actionCell_ = i;
}

void ColoursPage::CreateControls() {
    FindCurrentCells();
    slider_.SetThickness(18);
    slider_.SetTrackWidth(4);
    slider_.SetKnobSize(8);
    // The range is set while the slider has no parent, so that setting it reports nothing.
    slider_.Detach();
    slider_.SetRange(0, 255);
    slider_.SetBounds(80, 160, kWidth - 208, 20);
    slider_.Create(true, ScrollBar::kTrackSoft, this);
    // The border's alpha is the top byte of its colour: 0x80 puts the slider at 128.
    slider_.SetValue(static_cast<std::int32_t>(Theme::BorderColor() >> 24), false);
}

void ColoursPage::DestroyControls() { slider_.Destroy(); }

void ColoursPage::OnScroll(GuiWidget* child) {
    if (child != &slider_) return;
    const std::uint32_t alpha = static_cast<std::uint32_t>(slider_.Value()) & 0xFFu;
    // Replaces the top byte and keeps the rest: with the slider at 128, 0xFF102030 becomes
    // 0x80102030.
    Theme::SetBorderColor((alpha << 24) | (Theme::BorderColor() & 0x00FFFFFFu));
    PostRedrawAll();
    Changed();
}

void ColoursPage::DrawCell(Surface& canvas, std::int32_t x, std::int32_t y, std::uint32_t color, bool hovered,
                           bool current) {
    canvas.SetColor(color);
    canvas.FillRect(x, y, kCellW, kCellH);
    canvas.FillGradient(0x50FFFFFFu, 0x00FFFFFFu, x, y, kCellW, kCellH / 2, true);
    // The frames reach 2 pixels outside the cell. The gap is 3 on both axes, so a neighbour drawn
    // later does not paint over them.
    if (hovered) {
        canvas.SetColor(0xC0FFFFFFu);
        canvas.DrawRect(x - 1, y - 1, kCellW + 2, kCellH + 2);
        canvas.SetColor(0xC0000000u);
        canvas.DrawRect(x - 2, y - 2, kCellW + 4, kCellH + 4);
    }
    if (current) {
        Surface& sheet = Skin::Gui15();
        CellScope cell(sheet, Rect{30, 30, 15, 15});
        if (cell.active()) {
            // White on dark colours and black on light ones, so that the mark stands out from its
            // cell.
            canvas.SetColor(ColorBrightness(color) < 128 ? 0xF0FFFFFFu : 0xF0000000u);
            canvas.DrawSurfaceTinted(sheet, x + (kCellW - 15) / 2, y, 0);
        }
    }
}

void ColoursPage::Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) {
    canvas.SetColor(OptionHelpColor());
    DrawCentredLine(canvas, u"整体颜色", Rect{ox, oy, kWidth, 40});
    DrawCentredLine(canvas, u"焦点颜色", Rect{ox, oy + 90, kWidth, 40});
    DrawCentredLine(canvas, u"边框透明", Rect{ox + 18, oy + 150, 62, 40});
    for (std::int32_t i = 0; i < kBodyCells; ++i) {
        DrawCell(canvas, ox + CellX(i % kColumns), oy + 40 + 18 * (i / kColumns), kBody[static_cast<std::size_t>(i)],
                 hoveredItem_ == i, bodyCell_ == i);
    }
    for (std::int32_t i = 0; i < kColumns; ++i) {
        DrawCell(canvas, ox + CellX(i), oy + 130, kAction[static_cast<std::size_t>(i)], hoveredItem_ == kActionBase + i,
                 actionCell_ == i);
    }
    // Read once, so that the enabled look and the hover light agree within one drawing. A disabled
    // switch still shows Theme's on state.
    const bool composition = IsCompositionOn();
    DrawOptionSwitch(canvas, ox, oy, kAero, u"透明雾化", Theme::VistaAero(), composition,
                     composition && hoveredItem_ == kAeroSwitch);
    DrawHighlightBand(canvas, ox, oy + 195, kWidth, 3, Theme::ContrastColor());
}
