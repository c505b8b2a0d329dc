/*
 * Reads and writes text in the desktop's clipboard through Qt or, once the tests have switched it
 * on, in a string in memory. The text functions look at the fake first, so they need no Qt
 * application then.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {
namespace {

// The in-memory clipboard of the tests; UI thread only.
struct FakeClipboard {
    bool on = false;
    std::u16string text;
};

FakeClipboard& Fake() {
    static FakeClipboard fake;
    return fake;
}

QClipboard* DesktopClipboard() {
    // The cast gives null both without an application and for one without a GUI.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

bool SetClipboardText(std::u16string_view text) {
    if (Fake().on) {
        Fake().text.assign(text);
        return true;
    }
    QClipboard* clipboard = DesktopClipboard();
    if (!clipboard) return false;
    clipboard->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), QClipboard::Clipboard);
    return true;
}

bool ClipboardHasText() {
    if (Fake().on) return !Fake().text.empty();
    QClipboard* clipboard = DesktopClipboard();
    if (!clipboard) return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    // The data can offer a text that is empty, which counts as none.
    return data && data->hasText() && !data->text().isEmpty();
}

bool GetClipboardText(std::u16string& out) {
    out.clear();
    if (Fake().on) {
        out = Fake().text;
        return !out.empty();
    }
    QClipboard* clipboard = DesktopClipboard();
    if (!clipboard) return false;
    const QString text = clipboard->text(QClipboard::Clipboard);
    // QString holds UTF-16, so the units are copied unchanged, surrogate pairs included.
    out.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    return !out.empty();
}

// The whole struct is replaced, so the text is dropped even when the switch stays as it was.
void SetFakeClipboardForTesting(bool on) { Fake() = FakeClipboard{on, {}}; }

bool IsFakeClipboardOn() { return Fake().on; }

}  // namespace platform
