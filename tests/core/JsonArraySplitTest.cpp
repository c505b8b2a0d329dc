/*
 * Checks that a JSON text can be cut at one array member into a head and a span for each element,
 * and that parsing those pieces apart gives the same document as parsing the text whole.
 * SplitJsonArrayMember only looks for the cuts, and ParseJsonValueAt then judges each piece. Texts
 * where the two ways could differ have to be refused, as do arrays with more elements than the
 * caller allows.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json/JsonArraySplit.h"
#include "core/json/JsonDocument.h"

namespace {

// The document the pieces of a split give: the head, its member refilled with each element
// parsed alone.
bool RebuildFromPieces(const std::string& text, const JsonArraySplit& split, const char* member, Json::Value& out) {
    // The head has to be a complete JSON value of its own, with the member still in it as an empty
    // array. With no elements the loop below adds nothing, and a missing member would come out as
    // null, which is not equal to [].
    if (!ParseJsonValueAt(out, split.head.data(), split.head.data() + split.head.size())) return false;
    Json::Value& array = out[member];
    for (const JsonArraySplit::Span& span : split.elements) {
        Json::Value element;
        // Spans are offsets into the original text, not into the head, and end is one past the
        // element's last byte.
        if (!ParseJsonValueAt(element, text.data() + span.begin, text.data() + span.end)) return false;
        array.append(element);
    }
    return true;
}

}  // namespace

// Wherever the member's array splits, its pieces parse to what the whole text parses to.
TEST(JsonArraySplit, ThePiecesOfASplitParseToTheWholeDocument) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t elements;
    } cases[] = {
        {"as the player writes it", R"({"focus":1,"tracks":[{"filename":"/a.mp3","begin":-1},{"filename":"/b"}]})", 2},
        {"white space everywhere", " \xEF\xBB\xBF{ \"tracks\" :\r\n [ {\"a\" : 1} ,\t{ } ] , \"focus\" : 0 }\n", 2},
        {"brackets, quotes and backslashes in strings",
         R"({"tracks":[{"t":"}]{[\"\\","u":"\u4e2d,"},{"n":[1,[2,{"x":"]"}]],"o":{"p":null}}],"z":"tracks"})", 2},
        {"an empty array and members around it", R"({"a":[1,2],"tracks":[],"b":{"tracks":[{"no":1}]}})", 0},
        {"text after the root object", R"(x{"tracks":[{"a":true}]} trailing {broken)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonArraySplit split;
        // The limit of 100 is far above the counts used here, so it plays no part in these cases.
        ASSERT_TRUE(SplitJsonArrayMember(c.text.data(), c.text.size(), "tracks", 100, split));
        EXPECT_EQ(split.elements.size(), c.elements);
        Json::Value whole, rebuilt;
        ASSERT_TRUE(ParseJsonText(whole, c.text.data(), static_cast<std::int64_t>(c.text.size())));
        ASSERT_TRUE(RebuildFromPieces(c.text, split, "tracks", rebuilt));
        EXPECT_EQ(rebuilt, whole);
    }
}

// A text whose pieces might not parse as the whole text does is not split: the caller parses it
// whole.
TEST(JsonArraySplit, TextsItCannotSplitSafelyAreRefused) {
    const std::string deep = R"({"tracks":[{"a":)" + std::string(600, '[') + std::string(600, ']') + "}]}";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"no such member", R"({"focus":0})"},
        {"the member twice", R"({"tracks":[],"tracks":[{"a":1}]})"},
        {"a name with an escape", R"({"tr\u0061cks":[{"a":1}],"tracks":[]})"},
        {"not an array", R"({"tracks":{"a":1}})"},
        {"an element that is not an object", R"({"tracks":[{"a":1},2]})"},
        {"a comment in an element", R"({"tracks":[{"a":1 /* one */}]})"},
        {"a comment between members", R"({"focus":0, // first
"tracks":[]})"},
        {"a trailing comma", R"({"tracks":[{"a":1},]})"},
        {"elements without a comma", R"({"tracks":[{"a":1} {"b":2}]})"},
        {"nested too deep", deep},
        {"more elements than asked for", R"({"tracks":[{},{},{},{}]})"},
        {"the root not closed", R"({"tracks":[{"a":1}])"},
        {"brackets that do not pair", R"({"tracks":[{"a":{"b":1}]})"},
        {"no object at all", "[1,2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonArraySplit split;
        // With a limit of 3, only the case of four empty objects goes over it. The other texts
        // have at most two elements, so they must be refused for the reason their name gives.
        EXPECT_FALSE(SplitJsonArrayMember(c.text.data(), c.text.size(), "tracks", 3, split));
    }
}

// The scan only finds the pieces; a broken piece is found by its own parse.
TEST(JsonArraySplit, ABrokenElementFailsItsOwnParse) {
    // The brackets and commas are all in order and only the literal tru is wrong, so the split
    // succeeds with three spans.
    const std::string text = R"({"tracks":[{"a":1},{"b":tru},{"c":3}]})";
    JsonArraySplit split;
    ASSERT_TRUE(SplitJsonArrayMember(text.data(), text.size(), "tracks", 10, split));
    ASSERT_EQ(split.elements.size(), 3u);
    Json::Value element;
    EXPECT_TRUE(ParseJsonValueAt(element, text.data() + split.elements[0].begin, text.data() + split.elements[0].end));
    EXPECT_FALSE(ParseJsonValueAt(element, text.data() + split.elements[1].begin, text.data() + split.elements[1].end));
}
