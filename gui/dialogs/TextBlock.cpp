#include "gui/dialogs/TextBlock.h"

#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"

namespace {

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\u00A0'; }

std::u16string Trimmed(const std::u16string& line) {
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && IsTrimmed(line[begin])) ++begin;
    while (end > begin && IsTrimmed(line[end - 1])) --end;
    return line.substr(begin, end - begin);
}

// Keeps the current line and places units onto it, pushing lines as they fill.
class LineBuilder {
public:
    LineBuilder(std::int32_t width, std::vector<std::u16string>& lines)
        : font_(GetGuiFont(kGuiFontNormal)), width_(width), lines_(lines) {}

    // Appends the unit when line + unit fits; otherwise the line is pushed and the unit starts the
    // next one, or, on an empty line, the unit stands alone on a line of its own.
    void Place(const std::u16string& unit) {
        if (unit.empty()) return;
        const std::u16string joined = line_ + unit;
        if (MeasureTextWidth(font_, joined) <= static_cast<float>(width_)) {
            line_ = joined;
        } else if (!line_.empty()) {
            lines_.push_back(Trimmed(line_));
            line_ = unit;
        } else {
            lines_.push_back(Trimmed(unit));
        }
    }
    // A line feed: the line is pushed even when empty.
    void EndLine() {
        lines_.push_back(Trimmed(line_));
        line_.clear();
    }
    void Finish() {
        if (!line_.empty()) lines_.push_back(Trimmed(line_));
        line_.clear();
    }

private:
    const GuiFont& font_;
    std::int32_t width_;
    std::vector<std::u16string>& lines_;
    std::u16string line_;
};

}  // namespace

void TextBlock::SetText(const char16_t* text) {
    if (!text) {
        text_.clear();
        lines_.clear();
        return;
    }
    SetText(std::u16string_view(text));
}

void TextBlock::SetText(std::u16string_view text) {
    text_.assign(text);
    Wrap();
}

void TextBlock::SetWidth(std::int32_t px) {
    if (px == width_) return;
    width_ = px;
    Wrap();
}

void TextBlock::Wrap() {
    lines_.clear();
    LineBuilder builder(width_, lines_);
    std::u16string unit;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const char16_t c = text_[i];
        // Inside a run of letters and digits there is no break opportunity.
        if (IsAsciiAlnum(c) && !unit.empty() && IsAsciiAlnum(unit.back())) {
            unit.push_back(c);
            continue;
        }
        builder.Place(unit);
        unit.clear();
        if (c == u'\n') {
            builder.EndLine();
        } else if (c < 0x20) {
            // Control characters (the carriage return of "\r\n" among them) take no room.
        } else if (IsHighSurrogate(c) && i + 1 < text_.size() && IsLowSurrogate(text_[i + 1])) {
            unit.push_back(c);
            unit.push_back(text_[++i]);
        } else {
            unit.push_back(c);
        }
    }
    builder.Place(unit);
    builder.Finish();
}

void TextBlock::DrawLine(Surface& surface, std::int32_t i, const Rect& rect) const {
    if (!IsValidLine(i)) return;
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    DrawText(surface, GetGuiFont(kGuiFontNormal), lines_[static_cast<std::size_t>(i)], rect, &format);
}
