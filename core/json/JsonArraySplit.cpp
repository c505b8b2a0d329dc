#include "core/json/JsonArraySplit.h"

#include <cstring>

namespace {

// Deeper nesting than this is left to the whole text's parse, which stops at the reader's own
// limit; pieces parsed alone would start that count lower.
constexpr int kMaxDepth = 500;

// The reader's own white space.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A cursor over the text that steps over JSON values as the reader would delimit them.
class Cursor {
public:
    Cursor(const char* text, std::size_t size, std::size_t at) : text_(text), size_(size), at_(at) {}

    std::size_t At() const { return at_; }
    bool AtEnd() const { return at_ >= size_; }
    char Peek() const { return text_[at_]; }
    void Step() { ++at_; }
    void SkipSpaces() {
        while (at_ < size_ && IsSpace(text_[at_])) ++at_;
    }

    // From an opening quote to just past its closing one; `escaped` tells whether a backslash
    // stood in it (the reader skips the character after each one, as this does).
    bool SkipString(bool& escaped) {
        escaped = false;
        ++at_;
        while (at_ < size_) {
            const char c = text_[at_++];
            if (c == '\\') {
                escaped = true;
                if (at_ >= size_) return false;
                ++at_;
            } else if (c == '"') {
                return true;
            }
        }
        return false;
    }

    // One value, `depth` levels inside the root: a string, an object or array to its matching
    // bracket, or a literal or number up to the next delimiter. False at a comment, at a bracket
    // that is never closed or too deep, and at anything that cannot start a value.
    bool SkipValue(int depth) {
        if (AtEnd()) return false;
        bool escaped = false;
        const char first = Peek();
        if (first == '"') return SkipString(escaped);
        if (first == '{' || first == '[') {
            int level = 0;
            while (at_ < size_) {
                const char c = text_[at_];
                if (c == '"') {
                    if (!SkipString(escaped)) return false;
                    continue;
                }
                if (c == '/') return false;
                ++at_;
                if (c == '{' || c == '[') {
                    if (depth + ++level > kMaxDepth) return false;
                } else if ((c == '}' || c == ']') && --level == 0) {
                    return true;
                }
            }
            return false;
        }
        const std::size_t start = at_;
        while (at_ < size_) {
            const char c = text_[at_];
            if (IsSpace(c) || c == ',' || c == '}' || c == ']') break;
            if (c == '/' || c == '"' || c == '{' || c == '[') return false;
            ++at_;
        }
        return at_ > start;
    }

private:
    const char* text_;
    std::size_t size_;
    std::size_t at_;
};

// The member's array from its "[" (the cursor) to its "]": the span of each element, every one an
// object, separated by single commas.
bool SplitArray(Cursor& cursor, std::size_t maxElements, std::vector<JsonArraySplit::Span>& elements) {
    cursor.Step();
    cursor.SkipSpaces();
    if (!cursor.AtEnd() && cursor.Peek() == ']') return true;
    for (;;) {
        if (cursor.AtEnd() || cursor.Peek() != '{' || elements.size() >= maxElements) return false;
        const std::size_t begin = cursor.At();
        if (!cursor.SkipValue(2)) return false;
        elements.push_back({begin, cursor.At()});
        cursor.SkipSpaces();
        if (cursor.AtEnd()) return false;
        if (cursor.Peek() == ']') return true;
        if (cursor.Peek() != ',') return false;
        cursor.Step();
        cursor.SkipSpaces();
    }
}

}  // namespace

bool SplitJsonArrayMember(const char* text, std::size_t size, std::string_view member, std::size_t maxElements,
                          JsonArraySplit& out) {
    out = JsonArraySplit();
    if (text == nullptr || size == 0) return false;
    const void* brace = std::memchr(text, '{', size);
    if (brace == nullptr) return false;
    const std::size_t root = static_cast<std::size_t>(static_cast<const char*>(brace) - text);
    Cursor cursor(text, size, root + 1);
    std::size_t open = 0, close = 0;
    bool found = false;
    for (;;) {
        cursor.SkipSpaces();
        if (cursor.AtEnd()) return false;
        if (cursor.Peek() == '}') break;
        if (cursor.Peek() != '"') return false;
        const std::size_t nameBegin = cursor.At() + 1;
        bool escaped = false;
        if (!cursor.SkipString(escaped)) return false;
        const std::string_view name(text + nameBegin, cursor.At() - 1 - nameBegin);
        // A name with an escape might spell the member's: the reader would take the later one.
        if (escaped) return false;
        cursor.SkipSpaces();
        if (cursor.AtEnd() || cursor.Peek() != ':') return false;
        cursor.Step();
        cursor.SkipSpaces();
        if (name == member) {
            if (found || cursor.AtEnd() || cursor.Peek() != '[') return false;
            found = true;
            open = cursor.At();
            if (!SplitArray(cursor, maxElements, out.elements)) return false;
            close = cursor.At();
            cursor.Step();
        } else if (!cursor.SkipValue(1)) {
            return false;
        }
        cursor.SkipSpaces();
        if (cursor.AtEnd()) return false;
        if (cursor.Peek() == '}') break;
        if (cursor.Peek() != ',') return false;
        cursor.Step();
    }
    if (!found) return false;
    const std::size_t rootEnd = cursor.At() + 1;
    out.head.reserve(open + 1 - root + rootEnd - close);
    out.head.append(text + root, open + 1 - root);
    out.head.append(text + close, rootEnd - close);
    return true;
}
