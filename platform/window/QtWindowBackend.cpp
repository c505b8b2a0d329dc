#include <QBackingStore>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Composition.h"
#include "platform/KeyboardState.h"
#include "platform/Termination.h"
#include "platform/window/QtKeyCodes.h"
#include "platform/window/QtXcbConnection.h"
#include "platform/window/RequestedPlaces.h"
#include "platform/window/UriListPaths.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/X11Activation.h"
#include "platform/window/X11Blur.h"
#include "platform/window/X11CompanionStacking.h"
#include "platform/window/X11ConfigureAnswers.h"
#include "platform/window/X11KeyMap.h"

// The desktop's windows: a frameless QWindow with a QBackingStore per native window. The
// program's pixels are copied into the backing store and flushed; layered windows have an alpha
// channel (a compositing manager shows it). Events are turned into the messages of
// WindowMessages.h and handed to the window's procedure at once. UI thread only.
namespace platform {
namespace {

std::uint32_t KeyStateFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    std::uint32_t keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) keys |= MK_ALT;
    return keys;
}

std::intptr_t ClientPoint(const QPointF& p) {
    return PackPoint(static_cast<std::int32_t>(std::floor(p.x())), static_cast<std::int32_t>(std::floor(p.y())));
}

std::uint32_t EffectFromAction(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction: return DROPEFFECT_COPY;
        case Qt::MoveAction: return DROPEFFECT_MOVE;
        case Qt::LinkAction: return DROPEFFECT_LINK;
        default: return DROPEFFECT_NONE;
    }
}

std::uint32_t EffectsFromActions(Qt::DropActions actions) {
    std::uint32_t effects = 0;
    if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
    return effects;
}

Qt::CursorShape QtShape(PointerShape shape) {
    switch (shape) {
        case PointerShape::Hand: return Qt::PointingHandCursor;
        case PointerShape::SizeWE: return Qt::SizeHorCursor;
        case PointerShape::SizeNS: return Qt::SizeVerCursor;
        case PointerShape::SizeNWSE: return Qt::SizeFDiagCursor;
        case PointerShape::SizeNESW: return Qt::SizeBDiagCursor;
        default: return Qt::ArrowCursor;
    }
}

// The X server's time of the mouse button event being delivered on this thread; 0 between them.
thread_local std::uint64_t tButtonEventTime = 0;

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Stacks every companion window shown or about to be right above its owner (QtBackend).
void RestackCompanionsNow();
// Whether the places of the windows come from the X server's every notice (X11ConfigureAnswers)
// rather than from Qt's move and resize events (QtBackend).
bool FollowsDesktopAnswers();

class QtNativeWindow final : public QWindow {
public:
    QtNativeWindow(WindowHandle handle, const NativeWindowParams& params)
        : companion((params.flags & kNativeCompanion) != 0), handle_(handle), layered_((params.flags & kNativeLayered) != 0),
          acceptsDrops_((params.flags & kNativeAcceptsDrops) != 0), rect_{params.x, params.y, params.w, params.h} {
        setSurfaceType(QSurface::RasterSurface);
        if (layered_) {
            QSurfaceFormat format;
            format.setAlphaBufferSize(8);
            setFormat(format);
        }
        Qt::WindowFlags flags = Qt::FramelessWindowHint;
        flags |= (params.flags & kNativeAppWindow) ? Qt::Window : Qt::Tool;
        if (params.flags & kNativeTopmost) flags |= Qt::WindowStaysOnTopHint;
        if (params.flags & kNativeClickThrough) flags |= Qt::WindowTransparentForInput;
        // A window manager that reparents would put a companion in a frame of its own, whose
        // input shape is the whole rectangle (so a click-through border took the clicks meant
        // for the window below), give it the keyboard as it maps (a menu's shadow took it from
        // the menu) and stack it apart from its owner: the window is left out of its hands.
        if (companion && OnX11()) flags |= Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
        setFlags(flags);
        limits_ = params.sizeLimits;
        PublishSizeLimits(rect_, rect_);
        setGeometry(rect_.x, rect_.y, rect_.w, rect_.h);
        store_ = std::make_unique<QBackingStore>(this);
    }

    WindowHandle Handle() const { return handle_; }
    std::uint32_t SystemWindow() const { return static_cast<std::uint32_t>(winId()); }
    bool WantVisible() const { return wantVisible_; }
    // Drawn as part of its owner (kNativeCompanion): stacked by the program, right above it.
    const bool companion;
    // Minimised by the program and not restored since: a window hidden after its minimise (one
    // without a taskbar entry) is no longer minimised to Qt, yet it still waits to be restored.
    bool iconic = false;
    // Minimised by the program, the window manager not yet asked (see QtBackend::SetMinimized).
    bool minimisePending = false;

    // Asks the window manager to minimise the window, unless the program has hidden it or
    // restored it meanwhile.
    void FinishMinimise() {
        if (!minimisePending) return;
        minimisePending = false;
        if (iconic && wantVisible_ && isVisible() && !IsTerminationRequested()) showMinimized();
    }
    // Taken off the desktop with the window that owns it (see QtBackend::HoldOwned); it comes
    // back when that window does.
    bool heldByOwner = false;
    // Seen on the desktop since the program last showed it (see QtBackend::RestackNow).
    bool viewableSeen = false;
    const ScreenRect& Rect() const { return rect_; }

    void SetWanted(bool visible) {
        wantVisible_ = visible;
        if (!visible) viewableSeen = false;
        if (!visible) setVisible(false);
        else if (presented_ && !isVisible()) Map();
    }

    // Puts the window on the desktop, unless the system has asked the program to end (a start cut
    // short, or the restore of a minimised player before its layout is saved, maps nothing on the
    // way out) or its owner is off the desktop (a panel first drawn after the player was
    // minimised comes with the player's restore).
    void Map() {
        if (IsTerminationRequested() || heldByOwner) return;
        ApplyTopmost();
        // Put in its place first: mapped, a window the window manager leaves alone shows on top
        // of every other.
        if (companion) RestackCompanionsNow();
        setVisible(true);
    }

    // Topmost or not. Off the screen the change waits until the window is next put there: while a
    // window is unmapped Qt writes its stay-on-top state into the window's state property itself
    // and never takes it out again, so a window made topmost and then not while it was coming back
    // (the restore does just that, to lift its panels) was left topmost by a window manager that
    // read the property late.
    void SetTopmost(bool on) {
        if (isExposed()) {
            pendingTopmost_.reset();
            setFlag(Qt::WindowStaysOnTopHint, on);
        } else {
            pendingTopmost_ = on;
        }
    }
    void ApplyTopmost() {
        if (!pendingTopmost_) return;
        const bool on = *pendingTopmost_;
        pendingTopmost_.reset();
        setFlag(Qt::WindowStaysOnTopHint, on);
    }

    // A fixed window's new size is let in before the window asks for it, and the old one let go
    // after: the window manager holds every request to the size hints of that moment.
    void SetRect(const ScreenRect& r) {
        const ScreenRect old = rect_;
        rect_ = r;
        const bool resized = (limits_.fixedWidth && old.w != r.w) || (limits_.fixedHeight && old.h != r.h);
        if (resized) PublishSizeLimits(old, r);
        // The desktop answers each request in its own time (see TakeAnswer). Qt sends the request
        // only when the place differs from the last one the desktop gave.
        if (QRect(r.x, r.y, r.w, r.h) != geometry()) asked_.Asked(r);
        setGeometry(r.x, r.y, r.w, r.h);
        if (resized) PublishSizeLimits(r, r);
    }
    void SetSizeLimits(const NativeSizeLimits& limits) {
        limits_ = limits;
        PublishSizeLimits(rect_, rect_);
    }

    // The desktop says the window stands at `place` (on X11 every notice of the server, else Qt's
    // move and resize events): news only when that is not where the program put it or on its way
    // there, and then placed by the desktop.
    void TakeAnswer(const ScreenRect& place) {
        const RequestedPlaces::Answer answer = asked_.Answered(place, rect_);
        if (answer == RequestedPlaces::Answer::kNothing) return;
        rect_ = {place.x, place.y, std::max(place.w, 1), std::max(place.h, 1)};
        ReportWindowRect(handle_, rect_, true, answer == RequestedPlaces::Answer::kRefused);
    }

    void Present(const QImage& image, const QPoint& at) {
        const QSize size(rect_.w, rect_.h);
        if (store_->size() != size) store_->resize(size);
        const QRect area(at, image.size());
        store_->beginPaint(QRegion(area));
        if (QPaintDevice* device = store_->paintDevice()) {
            QPainter painter(device);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(at, image);
        }
        store_->endPaint();
        if (!presented_) {
            presented_ = true;
            if (wantVisible_ && !isVisible()) Map();
        }
        if (isExposed()) store_->flush(QRegion(area));
    }

    // Called when the native window is destroyed: no more messages; the object goes as soon as
    // no event of its own is being handled.
    void Retire() {
        dead_ = true;
        setVisible(false);
        if (depth_ == 0) {
            ScheduleDelete();
        }
    }

protected:
    bool event(QEvent* e) override {
        if (dead_) return QWindow::event(e);
        ++depth_;
        const bool handled = Handle(e);
        --depth_;
        if (dead_ && depth_ == 0) {
            ScheduleDelete();
            return true;
        }
        return handled || QWindow::event(e);
    }

private:
    // WM_NORMAL_HINTS through Qt: a fixed window's least and greatest size span the sizes a and b
    // (the window's size, or its old and new size while it changes); otherwise the limits. The
    // greatest is set first when it grows, so that the least never passes it.
    void PublishSizeLimits(const ScreenRect& a, const ScreenRect& b) {
        constexpr int kUnlimited = (1 << 24) - 1;  // Qt's largest window side
        const auto side = [](bool fixed, std::int32_t sideA, std::int32_t sideB, std::int32_t min,
                             std::int32_t max, int& least, int& greatest) {
            if (fixed) {
                least = std::min(sideA, sideB);
                greatest = std::max(sideA, sideB);
            } else {
                least = std::max(min, 1);
                greatest = max > 0 ? std::max(max, least) : kUnlimited;
            }
        };
        int leastW = 1, greatestW = 1, leastH = 1, greatestH = 1;
        side(limits_.fixedWidth, a.w, b.w, limits_.minW, limits_.maxW, leastW, greatestW);
        side(limits_.fixedHeight, a.h, b.h, limits_.minH, limits_.maxH, leastH, greatestH);
        const QSize least(leastW, leastH);
        const QSize greatest(greatestW, greatestH);
        if (greatest.width() >= maximumWidth() && greatest.height() >= maximumHeight()) {
            setMaximumSize(greatest);
            setMinimumSize(least);
        } else {
            setMinimumSize(least);
            setMaximumSize(greatest);
        }
    }

    void ScheduleDelete() {
        if (deleteScheduled_) return;
        deleteScheduled_ = true;
        QPointer<QtNativeWindow> self(this);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self] { delete self.data(); }, Qt::QueuedConnection);
    }

    std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        return DeliverToWindow(handle_, message, wParam, lParam);
    }

    bool Handle(QEvent* e) {
        switch (e->type()) {
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(e);
                Send(WM_MOUSEMOVE, KeyStateFlags(m->buttons(), m->modifiers()), ClientPoint(m->position()));
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                const bool down = e->type() == QEvent::MouseButtonPress;
                std::uint32_t message = 0;
                if (m->button() == Qt::LeftButton) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                else if (m->button() == Qt::RightButton) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                if (message) {
                    const std::uint64_t outer = tButtonEventTime;
                    tButtonEventTime = m->timestamp();
                    Send(message, KeyStateFlags(m->buttons(), m->modifiers()), ClientPoint(m->position()));
                    tButtonEventTime = outer;
                }
                return true;
            }
            case QEvent::MouseButtonDblClick: return true;  // the toolkit finds double clicks itself
            case QEvent::Wheel: {
                auto* w = static_cast<QWheelEvent*>(e);
                const int delta = w->angleDelta().y();
                if (delta != 0) {
                    const QPointF g = w->globalPosition();
                    Send(WM_MOUSEWHEEL, PackWheel(delta, KeyStateFlags(w->buttons(), w->modifiers())),
                         PackPoint(static_cast<std::int32_t>(g.x()), static_cast<std::int32_t>(g.y())));
                }
                return true;
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* k = static_cast<QKeyEvent*>(e);
                const bool down = e->type() == QEvent::KeyPress;
                const bool keypad = (k->modifiers() & Qt::KeypadModifier) != 0;
                // The code of the physical key, as the keyboard map has it: Shift+1 gives the 1
                // key (Qt names it by the sign it types). The keypad's keys are Qt's, which tell
                // NumLock's two meanings apart. A key without a code of its own is still a key
                // press (it ends a hotkey capture).
                std::uint32_t vk = keypad ? 0 : VirtualKeyOfX11Keycode(k->nativeScanCode());
                if (!vk) vk = VirtualKeyFromQt(k->key(), keypad);
                if (!vk) vk = VK_UNMAPPED;
                std::intptr_t lParam = 1;
                if (k->isAutoRepeat()) lParam |= std::intptr_t{1} << 30;
                if (!down) lParam |= std::intptr_t{3} << 30;
                const Qt::KeyboardModifiers held = k->modifiers();
                const KeyEventModifiers asPressed(ModifierKeys{(held & Qt::ShiftModifier) != 0,
                                                               (held & Qt::ControlModifier) != 0,
                                                               (held & Qt::AltModifier) != 0});
                Send(down ? WM_KEYDOWN : WM_KEYUP, vk, lParam);
                if (down && !dead_) {
                    // Ctrl + a letter is its control character (Ctrl+A is 1); some layouts give
                    // no text for it, and the edit boxes take their shortcuts from characters.
                    const Qt::KeyboardModifiers m = k->modifiers();
                    const bool ctrlLetter = (m & Qt::ControlModifier) && !(m & Qt::AltModifier) && vk >= 'A' && vk <= 'Z';
                    const QString text = k->text();
                    if (ctrlLetter && (text.size() != 1 || text[0].unicode() != vk - 'A' + 1)) {
                        Send(WM_CHAR, vk - 'A' + 1, 1);
                    } else {
                        SendText(text);
                    }
                }
                return true;
            }
            case QEvent::InputMethod: {
                auto* im = static_cast<QInputMethodEvent*>(e);
                SendText(im->commitString());
                e->accept();
                return true;
            }
            case QEvent::InputMethodQuery: {
                auto* q = static_cast<QInputMethodQueryEvent*>(e);
                if (q->queries() & Qt::ImEnabled) q->setValue(Qt::ImEnabled, true);
                if (q->queries() & Qt::ImCursorRectangle) q->setValue(Qt::ImCursorRectangle, QRect(0, 0, 1, 1));
                q->accept();
                return true;
            }
            case QEvent::FocusIn:
                Send(WM_SETFOCUS, 0, 0);
                if (!dead_) Send(WM_ACTIVATE, 1, 0);
                return true;
            case QEvent::FocusOut:
                Send(WM_KILLFOCUS, 0, 0);
                if (!dead_) Send(WM_ACTIVATE, 0, 0);
                return true;
            case QEvent::Leave: Send(WM_MOUSELEAVE, 0, 0); return true;
            case QEvent::Move:
            case QEvent::Resize: {
                // Only once the window is on the desktop: before that Qt reports what we set. On
                // X11 every notice of the server comes through TakeAnswer instead.
                if (!isVisible() || FollowsDesktopAnswers()) return false;
                const QRect g = geometry();
                TakeAnswer({g.x(), g.y(), g.width(), g.height()});
                return false;
            }
            case QEvent::Expose:
                if (isExposed()) ApplyTopmost();
                if (presented_ && isExposed()) store_->flush(QRegion(0, 0, rect_.w, rect_.h));
                if (!layered_ && isExposed()) Send(WM_PAINT, 0, 0);
                return true;
            case QEvent::Close:
                // The desktop asks; the program decides (it may destroy the window itself).
                e->ignore();
                Send(WM_CLOSE, 0, 0);
                return true;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: return HandleDrop(static_cast<QDropEvent*>(e));
            case QEvent::DragLeave:
                dragPaths_.clear();
                if (acceptsDrops_) {
                    DropRecord record;
                    Send(WM_DROP_LEAVE, 0, reinterpret_cast<std::intptr_t>(&record));
                }
                return true;
            case QEvent::UpdateRequest: return true;
            default: return false;
        }
    }

    void SendText(const QString& text) {
        for (QChar c : text) {
            const char16_t unit = c.unicode();
            if (unit == 0x7F) continue;  // Delete is a key, not a character
            Send(WM_CHAR, unit, 1);
            if (dead_) return;
        }
    }

    bool HandleDrop(QDropEvent* e) {
        if (!acceptsDrops_) {
            e->ignore();
            return true;
        }
        DropRecord record;
        const QPointF global = mapToGlobal(e->position());
        record.screenX = static_cast<std::int32_t>(std::floor(global.x()));
        record.screenY = static_cast<std::int32_t>(std::floor(global.y()));
        record.keys = KeyStateFlags(e->buttons(), e->modifiers());
        if (const QMimeData* data = e->mimeData()) {
            // The list's own bytes: Qt's decoded URLs turn a name that is not UTF-8 into U+FFFD.
            if (data->hasFormat(QStringLiteral("text/uri-list"))) {
                const QByteArray list = data->data(QStringLiteral("text/uri-list"));
                record.paths = LocalPathsFromUriList(
                    std::string_view(list.constData(), static_cast<std::size_t>(list.size())));
            } else {
                for (const QUrl& url : data->urls())
                    if (url.isLocalFile()) record.paths.push_back(url.toLocalFile().toStdString());
            }
        }
        // One drag carries one set of files. Another program's data may no longer be readable
        // when the drop itself arrives (its source can answer the request for it with nothing),
        // so the files seen while the drag came in stand for the drop's.
        if (e->type() == QEvent::DragEnter || !record.paths.empty()) {
            dragPaths_ = record.paths;
        } else {
            record.paths = dragPaths_;
        }
        record.allowedEffects = EffectsFromActions(e->possibleActions());
        record.effect = EffectFromAction(e->proposedAction());
        const std::uint32_t message = e->type() == QEvent::DragEnter  ? WM_DROP_ENTER
                                      : e->type() == QEvent::DragMove ? WM_DROP_OVER
                                                                      : WM_DROP_DROP;
        Send(message, 0, reinterpret_cast<std::intptr_t>(&record));
        Qt::DropAction action = Qt::IgnoreAction;
        if (record.effect & DROPEFFECT_MOVE) action = Qt::MoveAction;
        else if (record.effect & DROPEFFECT_COPY) action = Qt::CopyAction;
        else if (record.effect & DROPEFFECT_LINK) action = Qt::LinkAction;
        if (e->type() == QEvent::DragEnter) {
            // Entering is always accepted so that the moves keep coming; each move answers.
            e->accept();
            e->setDropAction(action);
            return true;
        }
        if (e->type() == QEvent::Drop) dragPaths_.clear();
        if (action == Qt::IgnoreAction) {
            e->ignore();
        } else {
            e->setDropAction(action);
            e->accept();
        }
        return true;
    }

    WindowHandle handle_;
    bool layered_;
    bool acceptsDrops_;
    std::vector<std::string> dragPaths_;  // the files of the drag under way
    ScreenRect rect_;
    NativeSizeLimits limits_;
    // The places asked of the desktop that it has not answered yet (see SetRect).
    RequestedPlaces asked_;
    std::unique_ptr<QBackingStore> store_;
    bool wantVisible_ = false;
    bool presented_ = false;
    // A topmost change made while the window was off the screen (see SetTopmost).
    std::optional<bool> pendingTopmost_;
    bool dead_ = false;
    bool deleteScheduled_ = false;
    int depth_ = 0;
};

class QtBackend final : public WindowBackend {
public:
    std::map<WindowHandle, QPointer<QtNativeWindow>> windows;

    QtNativeWindow* Find(WindowHandle w) {
        auto it = windows.find(w);
        return it == windows.end() ? nullptr : it->second.data();
    }

    bool Create(WindowHandle window, const NativeWindowParams& params) override {
        if (!EnsureGuiApplication() || !IsGuiThread()) return false;
        auto* w = new QtNativeWindow(window, params);
        if (params.owner != kNoWindow)
            if (QtNativeWindow* owner = Find(params.owner)) w->setTransientParent(owner);
        w->create();
        if (!w->handle()) {
            delete w;
            return false;
        }
        windows[window] = w;
        // The X server's notices are followed from the first window on, on the application's
        // connection (a new one for each test's display).
        if (OnX11() && (!answers_ || !answers_->InstalledOnApplication()))
            answers_ =
                std::make_unique<X11ConfigureAnswers>([this](std::uint32_t id, const ScreenRect& place) {
                    // Found first: what the window does with the news may make or destroy windows.
                    QPointer<QtNativeWindow> target;
                    for (auto& [handle, entry] : windows)
                        if (QtNativeWindow* found = entry.data(); found && found->SystemWindow() == id)
                            target = found;
                    if (target) target->TakeAnswer(place);
                });
        // Watched from the first companion on; made again for the first one after all are gone,
        // which the desktop may have been replaced meanwhile (a new display for each test).
        if (w->companion && OnX11() && (!watch_ || !HasCompanionBesides(*w)))
            watch_ = std::make_unique<X11StackingWatch>([this] { RestackNow(false); });
        QObject::connect(w, &QWindow::windowStateChanged, w,
                         [this, w](Qt::WindowState state) { OnStateChanged(*w, state); });
        return true;
    }

    void Destroy(WindowHandle window) override {
        QtNativeWindow* w = Find(window);
        windows.erase(window);
        if (w) w->Retire();
    }

    void Show(WindowHandle window, bool visible) override {
        QtNativeWindow* w = Find(window);
        if (!w) return;
        if (!visible && w->iconic) HoldOwned(*w);
        w->SetWanted(visible);
        if (visible) ReleaseOwned(*w);
    }
    bool IsVisible(WindowHandle window) override {
        QtNativeWindow* w = Find(window);
        return w && w->WantVisible();
    }
    void SetMinimized(WindowHandle window, bool minimized) override {
        if (QtNativeWindow* w = Find(window)) {
            w->iconic = minimized;
            w->minimisePending = false;
            if (minimized) {
                // Asked a moment later, once the caller is done: a window the program hides right
                // after its minimise (one without a taskbar entry) is only withdrawn. Minimised
                // first, it would keep Qt's iconic start state in its hints, which Qt does not
                // take back once the desktop has forgotten the minimise, so a window manager that
                // manages the window anew when it next comes up would start it minimised.
                w->minimisePending = true;
                QMetaObject::invokeMethod(w, [w] { w->FinishMinimise(); }, Qt::QueuedConnection);
            } else {
                // Restored for the program's own sake on the way out: left where it is on the
                // desktop, since taking it out of its minimised state would map it.
                if (IsTerminationRequested()) return;
                // A hidden window keeps its minimised state and would be shown minimised.
                w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
                if (w->WantVisible()) {
                    w->ApplyTopmost();
                    w->showNormal();
                }
                ReleaseOwned(*w);
            }
        }
    }
    bool IsMinimized(WindowHandle window) override {
        QtNativeWindow* w = Find(window);
        if (!w) return false;
        if (w->minimisePending || (w->windowStates() & Qt::WindowMinimized)) return true;
        // Restored by the desktop (its taskbar) while shown: the program's minimise is over.
        if (w->isVisible()) w->iconic = false;
        return w->iconic && !w->WantVisible();
    }
    bool IsHiddenByDesktop(WindowHandle window) override {
        QtNativeWindow* w = Find(window);
        xcb_connection_t* conn = OnX11() ? QtXcbConnection() : nullptr;
        if (!w || !conn || !w->isVisible() || IsMinimized(window)) return false;
        return !IsX11WindowViewable(conn, static_cast<std::uint32_t>(w->winId()));
    }
    // A companion comes back above its owner; any other window goes up on its own, and the
    // companions follow it once the window manager has moved it (the stacking watch tells).
    void Raise(WindowHandle window) override {
        QtNativeWindow* w = Find(window);
        if (!w) return;
        if (w->companion && OnX11()) {
            RestackSoon();
            return;
        }
        w->raise();
        RestackSoon();
    }
    void SetRect(WindowHandle window, const ScreenRect& rect) override {
        if (QtNativeWindow* w = Find(window)) w->SetRect(rect);
    }
    ScreenRect GetRect(WindowHandle window) override {
        QtNativeWindow* w = Find(window);
        return w ? w->Rect() : ScreenRect{};
    }
    // A companion has no layer of its own: it stands with its owner, topmost or not.
    void SetTopmost(WindowHandle window, bool topmost) override {
        if (QtNativeWindow* w = Find(window); w && !(w->companion && OnX11())) w->SetTopmost(topmost);
    }
    void SetSizeLimits(WindowHandle window, const NativeSizeLimits& limits) override {
        if (QtNativeWindow* w = Find(window)) w->SetSizeLimits(limits);
    }

    void SetTitle(WindowHandle window, const std::string& title) override {
        if (QtNativeWindow* w = Find(window)) w->setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    }

    std::uint64_t SystemId(WindowHandle window) override {
        QtNativeWindow* w = Find(window);
        return w ? static_cast<std::uint64_t>(w->winId()) : 0;
    }

    void PresentLayered(WindowHandle window, const std::uint32_t* pixels, std::int32_t stride, std::int32_t w,
                        std::int32_t h) override {
        QtNativeWindow* win = Find(window);
        if (!win) return;
        const QImage image(reinterpret_cast<const uchar*>(pixels), w, h, stride, QImage::Format_ARGB32_Premultiplied);
        win->Present(image, QPoint(0, 0));
    }

    void PresentPart(WindowHandle window, const std::uint32_t* pixels, std::int32_t stride, const ScreenRect& part) override {
        QtNativeWindow* win = Find(window);
        if (!win) return;
        // A plain window is opaque whatever the buffer's alpha bytes hold.
        QImage image(part.w, part.h, QImage::Format_RGB32);
        const auto* base = reinterpret_cast<const unsigned char*>(pixels);
        for (std::int32_t y = 0; y < part.h; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(part.y + y) * stride) + part.x;
            auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (std::int32_t x = 0; x < part.w; ++x) dst[x] = src[x] | 0xFF000000u;
        }
        win->Present(image, QPoint(part.x, part.y));
    }

    void SetCapture(WindowHandle window) override {
        if (grabbed_ && grabbed_ != Find(window)) grabbed_->setMouseGrabEnabled(false);
        grabbed_ = Find(window);
        if (grabbed_) grabbed_->setMouseGrabEnabled(true);
    }

    void SetFocus(WindowHandle window) override {
        if (QtNativeWindow* w = Find(window)) w->requestActivate();
    }
    void ActivateForUser(WindowHandle window) override {
        QtNativeWindow* w = Find(window);
        if (!w) return;
        if (xcb_connection_t* conn = OnX11() ? QtXcbConnection() : nullptr)
            SendUserActivation(conn, static_cast<std::uint32_t>(w->winId()));
        else
            w->requestActivate();
    }
    WindowHandle Focus() override {
        auto* w = dynamic_cast<QtNativeWindow*>(QGuiApplication::focusWindow());
        return w ? w->Handle() : kNoWindow;
    }
    void SetPointer(WindowHandle window, PointerShape shape) override {
        if (QtNativeWindow* w = Find(window)) w->setCursor(QCursor(QtShape(shape)));
    }
    std::uint32_t DoubleClickTimeMs() override {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 500;
        return static_cast<std::uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }
    std::uint64_t MessageTimeMs() override { return tButtonEventTime ? tButtonEventTime : NowMs(); }
    bool LeftButtonDown() override {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
        return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    }
    // Every companion the program shows, or is about to, right above its owner: run when the
    // desktop's stacking changed (`everything` false: only what changed is looked at), before a
    // companion maps, and after a raise.
    // The companions also leave the desktop with their owner when the window manager takes it
    // off (another workspace, its own minimise) and come back with it; they would stay on the
    // screen around nothing otherwise.
    void RestackNow(bool everything = true) {
        restackPending_ = false;
        if (!watch_ || restacking_) return;
        restacking_ = true;
        std::vector<X11CompanionGroup> groups;
        std::vector<QtNativeWindow*> owners;
        std::map<const QWindow*, std::size_t> groupOf;
        for (auto& [handle, entry] : windows) {
            QtNativeWindow* w = entry.data();
            auto* owner = w && w->companion && w->WantVisible() ? dynamic_cast<QtNativeWindow*>(w->transientParent()) : nullptr;
            if (!owner) continue;
            auto [it, added] = groupOf.try_emplace(owner, groups.size());
            if (added) {
                groups.push_back({static_cast<std::uint32_t>(owner->winId()), {}});
                owners.push_back(owner);
            }
            groups[it->second].companions.push_back(static_cast<std::uint32_t>(w->winId()));
        }
        watch_->Restack(groups, everything);
        bool returned = false;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            QtNativeWindow& owner = *owners[i];
            // Shown by the program and on the desktop once since: until then it is still coming.
            if (!owner.isVisible()) owner.viewableSeen = false;
            else if (groups[i].ownerViewable) owner.viewableSeen = true;
            const bool away = owner.isVisible() && owner.viewableSeen && !groups[i].ownerViewable;
            for (auto& [handle, entry] : windows) {
                QtNativeWindow* w = entry.data();
                if (!w || !w->companion || w->transientParent() != &owner || !w->WantVisible()) continue;
                if (away && !w->heldByOwner) {
                    w->heldByOwner = true;
                    w->setVisible(false);
                } else if (!away && w->heldByOwner && groups[i].ownerViewable) {
                    w->heldByOwner = false;
                    w->SetWanted(true);
                    returned = true;
                }
            }
        }
        restacking_ = false;
        // What came back is put in its place.
        if (returned) watch_->Restack(groups, true);
    }
    bool FollowsAnswers() const { return answers_ && answers_->InstalledOnApplication(); }
    bool HasCompanionBesides(const QtNativeWindow& window) {
        for (auto& [handle, entry] : windows)
            if (QtNativeWindow* w = entry.data(); w && w != &window && w->companion) return true;
        return false;
    }
    void RestackSoon() {
        if (restackPending_ || !watch_) return;
        restackPending_ = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { RestackNow(); }, Qt::QueuedConnection);
    }

    WindowHandle PointerTarget(std::int32_t x, std::int32_t y, std::uint32_t& keys) override {
        keys = 0;
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kNoWindow;
        keys = KeyStateFlags(QGuiApplication::mouseButtons(), QGuiApplication::queryKeyboardModifiers());
        if (grabbed_) return grabbed_->Handle();
        // Asks the desktop which window is on top at the point (the stacking of every program).
        auto* w = dynamic_cast<QtNativeWindow*>(QGuiApplication::topLevelAt(QPoint(x, y)));
        return w && w->isVisible() && !(w->flags() & Qt::WindowTransparentForInput) ? w->Handle() : kNoWindow;
    }
    // Asked on the program's own display connection: the question comes at every poll and each
    // time a page shows the answer, and a connection of its own would cost a connect each time.
    bool QueryComposition() override {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app || !OnX11()) return false;
        auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? IsCompositionAvailableOn(x11->connection()) : IsCompositionAvailable();
    }
    bool QueryBlurOffered() override {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !OnX11()) return false;
        return IsX11BlurEffectAnnounced();
    }
    void SetBlur(WindowHandle window, bool enable, const std::vector<ScreenRect>& region) override {
        QtNativeWindow* w = Find(window);
        if (!w || !OnX11()) return;
        SetX11BlurRequest(static_cast<std::uint32_t>(w->winId()), enable, region);
    }

private:
    static bool IsOwnedBy(const QWindow& window, const QWindow& owner) {
        for (const QWindow* up = window.transientParent(); up; up = up->transientParent())
            if (up == &owner) return true;
        return false;
    }

    // A minimised window that leaves the desktop takes the windows it owns with it. The window
    // manager minimises those together with their owner, but once the owner is withdrawn nothing
    // brings them back, and it does not go down the whole chain: a panel's frame windows would
    // stay on the desktop around nothing. So they are withdrawn here and shown again by
    // ReleaseOwned, each still wanted visible by the program (which keeps painting into it).
    void HoldOwned(const QtNativeWindow& owner) {
        for (auto& [handle, entry] : windows) {
            QtNativeWindow* w = entry.data();
            if (!w || w == &owner || !w->WantVisible() || !IsOwnedBy(*w, owner)) continue;
            w->heldByOwner = true;
            w->setVisible(false);
        }
    }

    // The desktop minimised a window on the desktop, or took it out of that: what it owns leaves
    // and comes back with it, as when the program minimises it. The window manager minimises only
    // part of the chain itself, and a panel's frame windows stayed on the desktop around nothing.
    // A maximise or a fullscreen (see NativeSizeLimits) is undone once the desktop is done
    // announcing it: the window goes back to where it was.
    void OnStateChanged(QtNativeWindow& w, Qt::WindowState state) {
        if (state == Qt::WindowMinimized) {
            if (w.isVisible()) HoldOwned(w);
            return;
        }
        ReleaseOwned(w);
        if (state == Qt::WindowFullScreen || state == Qt::WindowMaximized) {
            QPointer<QtNativeWindow> window(&w);
            QMetaObject::invokeMethod(
                &w,
                [window] {
                    if (window && window->isVisible())
                        window->setWindowStates(window->windowStates() &
                                                ~(Qt::WindowMaximized | Qt::WindowFullScreen));
                },
                Qt::QueuedConnection);
        }
    }

    // The owner is back on the desktop: the windows HoldOwned took come back, in creation order
    // (an owner before what it owns), no longer minimised, which the window manager may have made
    // them meanwhile.
    void ReleaseOwned(const QtNativeWindow& owner) {
        if (!owner.isVisible()) return;
        for (auto& [handle, entry] : windows) {
            QtNativeWindow* w = entry.data();
            if (!w || !w->heldByOwner || !IsOwnedBy(*w, owner)) continue;
            w->heldByOwner = false;
            w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
            w->SetWanted(w->WantVisible());
        }
    }

    QPointer<QtNativeWindow> grabbed_;
    // Made with the first companion on X11.
    std::unique_ptr<X11StackingWatch> watch_;
    // Made with the first window on X11.
    std::unique_ptr<X11ConfigureAnswers> answers_;
    bool restackPending_ = false;
    bool restacking_ = false;
};

QtBackend& Backend() {
    static auto* backend = new QtBackend;
    return *backend;
}

void RestackCompanionsNow() { Backend().RestackNow(); }

bool FollowsDesktopAnswers() { return Backend().FollowsAnswers(); }

}  // namespace

WindowBackend& QtWindows() { return Backend(); }

}  // namespace platform
