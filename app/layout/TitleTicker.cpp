#include "app/layout/TitleTicker.h"

#include <array>

namespace {

constexpr int kSlotCount = 3;

// Where a rotation stands: the slot shown now and the one that slides in next; -1 for none.
struct Rotation {
    int current = -1;
    int next = -1;
};

struct Ticker {
    std::array<std::u16string, kSlotCount> slots;
    int countdown = 0;
    Rotation full;
    Rotation secondLine;
};

// UI thread only.
Ticker& State() {
    static Ticker ticker;
    return ticker;
}

// The slot after `slot` in a rotation: past the album the full rotation starts again at the title,
// the second line at the artists.
int Following(int slot, bool full) {
    const int candidate = slot + 1;
    if (candidate > 2) return full ? 0 : 1;
    return candidate;
}

bool Filled(int slot) { return slot >= 0 && slot < kSlotCount && !State().slots[slot].empty(); }

// The first filled slot of the two that follow `slot`; -1 when both are empty.
int Step(int slot, bool full) {
    const int first = Following(slot, full);
    if (Filled(first)) return first;
    const int second = Following(first, full);
    return Filled(second) ? second : -1;
}

void Advance(Rotation& r, bool full) {
    r.current = Step(r.current, full);
    r.next = Step(r.current, full);
}

void AdvanceBoth() {
    Ticker& t = State();
    Advance(t.full, true);
    Advance(t.secondLine, false);
    t.countdown = kTickerPeriodTicks;
}

std::optional<std::u16string> SlotText(int slot) {
    if (!Filled(slot)) return std::nullopt;
    return State().slots[slot];
}

}  // namespace

void SetTickerTexts(std::optional<std::u16string_view> title, std::optional<std::u16string_view> artists,
                    std::optional<std::u16string_view> album) {
    Ticker& t = State();
    const std::array<std::optional<std::u16string_view>, kSlotCount> texts{title, artists, album};
    for (int i = 0; i < kSlotCount; ++i) t.slots[i] = texts[i] ? std::u16string(*texts[i]) : std::u16string();
    t.full = Rotation{2, 0};
    t.secondLine = Rotation{2, 1};
    AdvanceBoth();
}

void ClearTickerTexts() {
    for (std::u16string& slot : State().slots) slot.clear();
}

bool TickTicker() {
    Ticker& t = State();
    if (t.countdown < 1) {
        AdvanceBoth();
        return true;
    }
    --t.countdown;
    return t.countdown < kTickerChangeOverTicks;
}

int TickerFadeStep() {
    const Ticker& t = State();
    if (t.countdown >= kTickerChangeOverTicks) return 0;
    if (t.secondLine.next < 0 || t.secondLine.next >= kSlotCount) return 0;
    return kTickerChangeOverTicks - t.countdown;
}

std::optional<std::u16string> TickerTitleText() { return SlotText(0); }

std::optional<std::u16string> TickerCurrentText(bool fullRotation) {
    const Ticker& t = State();
    return SlotText(fullRotation ? t.full.current : t.secondLine.current);
}

std::optional<std::u16string> TickerNextText(bool fullRotation) {
    const Ticker& t = State();
    return SlotText(fullRotation ? t.full.next : t.secondLine.next);
}
