/*
 * Runs the login dialog as a small state machine driven by its tick. Submit checks the two boxes
 * and starts the login worker; Tick later takes the worker's outcome, applies it to the session
 * and passes its code to SetResult, which sets the message or ends the dialog. Clearing open_ only
 * asks for closing: the next Tick posts WM_CLOSE, and Close joins the worker before the controls
 * and the native window go. code_, kitResult_, resultTick_ and fade_ together decide what
 * PaintBackground writes.
 */
#include "app/login/LoginWindow.h"

#include <cstdio>
#include <cstdlib>

#include "app/login/LoginMessages.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/MonitorRects.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "online/account/AccountSession.h"
#include "online/service/ServiceAddress.h"
#include "platform/Clock.h"
#include "platform/DesktopActions.h"
#include "platform/Messages.h"
#include "platform/window/NativeWindow.h"

namespace {

constexpr std::int32_t kMaxUserName = 64;
constexpr std::int32_t kBoxX = 110, kBoxWidth = 180, kBoxHeight = 19;
constexpr std::int32_t kUserNameY = 65, kPasswordY = 93;
// The user-name box's frame lies this far outside its text on either side.
constexpr std::int32_t kFrameMargin = 3;
constexpr std::uint8_t kMessageAlpha = 192;

// Replaces the top byte of a colour and keeps its low 24 bits. alpha must fit in 8 bits: a higher
// bit would be shifted out and lost.
std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (alpha << 24);
}

void DrawCentred(Canvas& canvas, int font, std::u16string_view text, const Rect& r) {
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    DrawText(canvas, GetGuiFont(font), text, r, &format);
}

void SetShown(GuiWidget& widget, bool shown) {
    if (shown)
        widget.Show();
    else
        widget.Hide();
}

}  // namespace

LoginWindow::LoginWindow() : userName_(*this) {
    SetResizeEdges(kEdgeNone);
    password_.onEnter = [this] { Submit(); };
    password_.onEscape = [this] { Cancel(); };
    password_.onTab = [this] { userName_.SetFocus(); };
}

LoginWindow::~LoginWindow() { DestroyChildren(); }

bool LoginWindow::Open(platform::WindowHandle owner) {
    Close();
    if (!placed_) {
        Rect monitor;
        GetMonitorRectAtCursor(monitor);
        Rect r{0, 0, kWidth, kHeight};
        RectCenterIn(r, monitor);
        SetBounds(r.x, r.y, r.w, r.h);
        // Never set back, so a later open keeps the bounds the window has by then instead of
        // centring again.
        placed_ = true;
    }
    // Set before the native window exists, since a Tick that finds a window with open_ false posts
    // WM_CLOSE to it.
    open_ = true;
    working_ = false;
    code_ = kLoginNone;
    kitResult_ = 0;
    fade_ = 0;
    if (!Create(owner)) {
        Destroy();
        return false;
    }
    platform::SetNativeWindowTitle(Hwnd(), "登录");
    SetTopmost(true);
    userName_.SetBounds(kBoxX, kUserNameY, kBoxWidth, kBoxHeight);
    if (!userName_.Create(kMaxUserName, this)) {
        DestroyChildren();
        Destroy();
        return false;
    }
    userName_.SetPlaceholder(u"用户名");
    userName_.SetText(gAccountSession.userName);
    // The password box is as wide as the user-name box with its frame, so the two line up.
    password_.SetBounds(kBoxX - kFrameMargin, kPasswordY, kBoxWidth + 2 * kFrameMargin, kBoxHeight);
    password_.Create(this);
    remember_.SetCaption(u"记住我");
    remember_.SetBounds(w_ - 158, h_ - 53, 80, 20);
    remember_.Create(this);
    remember_.SetChecked(gSettings.rememberMe);
    const struct {
        PushButton& button;
        const char16_t* caption;
        std::int32_t x;
    } buttons[] = {{login_, u"登录", w_ - 170},
                   {cancel_, u"取消", w_ - 90},
                   {register_, u"注册", 10},
                   {recover_, u"找回密码", 90}};
    // With w_ 400 and h_ 200 the row lies at y 170, with the buttons at x 230, 310, 10 and 90.
    for (const auto& b : buttons) {
        b.button.SetCaption(b.caption);
        b.button.SetBounds(b.x, h_ - 30, 80, 20);
        b.button.Create(this);
    }
    spinner_.Create(20, this);
    spinner_.SetBounds((w_ - 20) / 2, (h_ - 20) / 2, 20, 20);
    spinner_.Hide();
    TakeFocus();
    (userName_.HasText() ? static_cast<GuiWidget&>(password_) : userName_).SetFocus();
    Invalidate();
    return true;
}

void LoginWindow::DestroyChildren() {
    userName_.Destroy();
    password_.Destroy();
    remember_.Destroy();
    login_.Destroy();
    cancel_.Destroy();
    register_.Destroy();
    recover_.Destroy();
    spinner_.Destroy();
}

void LoginWindow::Close() {
    if (!IsOpen()) return;
    // The worker reports to this window: it ends first, and what it found still counts.
    JoinLoginWorker();
    LoginOutcome outcome;
    if (TakeLoginOutcome(outcome)) ApplyLoginOutcome(outcome);
    // Read before DestroyChildren, while the check box still holds the user's choice.
    gSettings.rememberMe = remember_.IsChecked();
    DestroyChildren();
    Destroy();
    open_ = false;
    Gui::RequestCursorRefresh();
}

void LoginWindow::Submit() {
    // A second Enter or click during a login ends here, so one attempt runs at a time.
    if (!IsOpen() || IsLoginWorkerRunning()) return;
    if (!userName_.HasNonBlankText()) {
        SetResult(kLoginNoUserName, 0);
        return;
    }
    if (password_.Length() == 0) {
        SetResult(kLoginNoPassword, 0);
        return;
    }
    if (StartLoginWorker(userName_.Text(), password_.Text())) {
        code_ = kLoginNone;
        kitResult_ = 0;
        ShowWorking(true);
        Invalidate();
    }
}

void LoginWindow::SetResult(std::int32_t code, std::int32_t kitResult) {
    // Success does not close the window here: the cleared open_ makes the following check in Tick
    // post WM_CLOSE, and the hub gets its notice as a posted message, handled after this call
    // returns.
    if (code == kLoginSucceeded) {
        open_ = false;
        platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_LOGIN_SUCCEEDED, 0);
    }
    if (code == kLoginNoPassword) password_.SetFocus();
    if (code == kLoginNoUserName) {
        TakeFocus();
        userName_.SetFocus();
    }
    code_ = code;
    kitResult_ = kitResult;
    // Starts the 8 seconds during which Tick holds the message up; a repeated failure starts them
    // anew.
    resultTick_ = platform::NowMs();
    Invalidate();
}

bool LoginWindow::ShowWorking(bool working) {
    // Tick calls this on each pass while the dialog stays open, so an unchanged state must cost no
    // repaint and no cursor refresh.
    if (working == working_) return false;
    working_ = working;
    SetShown(spinner_, working);
    for (GuiWidget* w : {static_cast<GuiWidget*>(&remember_), static_cast<GuiWidget*>(&login_),
                         static_cast<GuiWidget*>(&cancel_), static_cast<GuiWidget*>(&register_),
                         static_cast<GuiWidget*>(&recover_), static_cast<GuiWidget*>(&userName_),
                         static_cast<GuiWidget*>(&password_)})
        SetShown(*w, !working);
    Invalidate();
    // The boxes come back under a pointer that may have stopped over them meanwhile: they learn
    // their hover from a fresh move at the end of this tick, or the first press would miss them.
    Gui::RequestCursorRefresh();
    return true;
}

void LoginWindow::Tick(bool force) {
    if (!IsOpen()) return;
    LoginOutcome outcome;
    // The outcome comes before the open_ check, so a success that clears open_ in SetResult leads
    // to WM_CLOSE within the same tick.
    if (TakeLoginOutcome(outcome)) {
        ApplyLoginOutcome(outcome);
        ShowWorking(false);
        SetResult(outcome.code, outcome.kitResult);
    }
    if (!open_) {
        // Posted rather than calling Close here, so the controls are not destroyed in the middle
        // of the window's own tick.
        platform::PostMessage(Hwnd(), platform::WM_CLOSE, 0, 0);
        return;
    }
    const bool working = IsLoginWorkerRunning();
    const bool fresh = platform::NowMs() - resultTick_ < kMessageMs;
    const std::uint8_t target = fresh && !working ? kMessageAlpha : 0;
    if (fade_ != target) {
        const std::int32_t gap = std::abs(static_cast<std::int32_t>(target) - fade_);
        // The step shrinks with the distance but is at least 8. Rising from 0 to 192 goes 0, 32,
        // 60, 84; once the gap is 9 or less the step covers it and fade_ lands exactly on the
        // target.
        const std::int32_t step = gap / 8 + 8;
        fade_ =
            static_cast<std::uint8_t>(gap <= step ? target : (target > fade_ ? fade_ + step : fade_ - step));
        Invalidate();
    }
    ShowWorking(working);
    DialogWindow::Tick(force);
}

std::intptr_t LoginWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // A WM_CLOSE from Tick or from the system ends in Close, so the worker is joined and the check
    // box kept on either path.
    if (msg == platform::WM_CLOSE) {
        Close();
        return 0;
    }
    return DialogWindow::HandleMessage(msg, wParam, lParam);
}

void LoginWindow::OnButtonClick(GuiWidget* child) {
    if (child == &login_) {
        Submit();
    } else if (child == &cancel_) {
        Cancel();
    } else if (child == &register_ || child == &recover_) {
        const std::string url =
            ApiUrl(child == &register_ ? "auth/register.json" : "auth/getback_password.json");
        if (!url.empty()) platform::OpenWebPage(url);
    }
}

void LoginWindow::OnEditNotify(GuiWidget* child) {
    // A changed name, or a password being typed, makes the last message stale.
    if (child == &userName_ || (child == &password_ && password_.Length() > 0)) {
        // LoginMessageText gives null for this code, so the text goes at once without waiting for
        // fade_.
        code_ = kLoginCleared;
        kitResult_ = 0;
        Invalidate();
    }
}

void LoginWindow::PaintBackground(bool) {
    Canvas& canvas = BackBuffer(false);
    canvas.SetColor(Theme::PanelColor(false));
    canvas.FillRect(0, 0, w_, h_);
    if (working_) return;
    canvas.SetColor(WithAlpha(Theme::TextColor(true), 0xF0));
    DrawCentred(canvas, kGuiFontBold, u"登录", Rect{0, 10, w_, 30});
    canvas.SetColor(WithAlpha(Theme::TextColor(false), 0x80));
    DrawCentred(canvas, kGuiFontNormal, u"欢迎使用QUVA开放平台", Rect{0, 30, w_, 30});
    // The user-name box draws its text only: its frame matches the password box's.
    canvas.SetColor(WithAlpha(Theme::ContrastColor(), 0x40));
    canvas.DrawRect(kBoxX - kFrameMargin, kUserNameY, kBoxWidth + 2 * kFrameMargin, kBoxHeight);
    const char16_t* message = LoginMessageText(code_);
    if (fade_ == 0 || !message) return;
    canvas.SetColor(WithAlpha(Theme::TextColor(false), fade_));
    DrawCentred(canvas, kGuiFontNormal, message, Rect{0, 120, w_, 20});
    // The second line appears only with a nonzero kit result and shares the first line's fade, as
    // the canvas colour is still set.
    if (kitResult_ != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "返回错误码 (%d)-(%d)", static_cast<int>(code_),
                      static_cast<int>(kitResult_));
        DrawCentred(canvas, kGuiFontNormal, Utf8ToWide(text), Rect{0, 145, w_, 20});
    }
}

// Built at the first call and kept until the program ends, which is what lets placed_ and the
// window's bounds outlive a close.
LoginWindow& GetLoginWindow() {
    static LoginWindow window;
    return window;
}
