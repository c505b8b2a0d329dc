/*
 * Reads and moves the mouse pointer through QCursor, unless the scripted pointer is on: both calls
 * check that one shared state first, so tests need no display.
 */
#include "platform/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {
namespace {

// The scripted pointer of the tests; UI thread only.
struct FakeCursor {
    bool on = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t moves = 0;
};

FakeCursor& Fake() {
    static FakeCursor fake;
    return fake;
}

// The cast also fails for a plain QCoreApplication, which has no pointer to ask.
bool HasDisplay() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

bool GetCursorPosition(std::int32_t& x, std::int32_t& y) {
    if (Fake().on) {
        x = Fake().x;
        y = Fake().y;
        return true;
    }
    x = y = 0;
    if (!HasDisplay()) return false;
    const QPoint p = QCursor::pos();
    x = p.x();
    y = p.y();
    return true;
}

void SetCursorPosition(std::int32_t x, std::int32_t y) {
    if (Fake().on) {
        Fake().x = x;
        Fake().y = y;
        // Counts a move to the same position too.
        ++Fake().moves;
        return;
    }
    if (HasDisplay()) QCursor::setPos(x, y);
}

// Replaces the whole state, so switching off also zeroes the count.
void SetFakeCursorForTesting(bool on, std::int32_t x, std::int32_t y) { Fake() = FakeCursor{on, x, y, 0}; }

std::uint32_t FakeCursorMovesForTesting() { return Fake().moves; }

}  // namespace platform
