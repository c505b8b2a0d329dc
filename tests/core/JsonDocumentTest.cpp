#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/io/MemoryFileRegistry.h"
#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "tests/support/TempDir.h"

namespace {

// In a forked child: writes past 1000 bytes fail, as on a full disk.
void LimitFileSizeTo1000Bytes() {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool Parse(const std::string& text, Json::Value& value) {
    return ParseJsonText(value, text.data(), static_cast<std::int64_t>(text.size()));
}

}  // namespace

TEST(JsonDocument, ParsesTheFirstObjectThatHolds) {
    struct Case {
        const char* name;
        std::string text;
        const char* member;  // nullptr: the text must not parse
        int value;
    } cases[] = {
        {"plain object", R"({"a":1})", "a", 1},
        {"byte order mark first", "\xef\xbb\xbf{\"a\":2}", "a", 2},
        {"http preamble", "HTTP/1.1 200 OK\r\n\r\n{\"a\":3}", "a", 3},
        {"garbage, broken object, valid object", R"(xx{"a": }zz{"a":4})", "a", 4},
        {"inner object of a broken one", R"({"x": {"a":5} !)", "a", 5},
        {"comments are allowed", "{ // note\n \"a\": /* six */ 6 }", "a", 6},
        {"trailing text ignored", R"({"a":7} and more)", "a", 7},
        {"no brace at all", "[1, 2, 3]", nullptr, 0},
        {"only broken objects", R"({"a": {"b" })", nullptr, 0},
        {"brace too near the end", "{ ", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value value(42);
        if (c.member == nullptr) {
            EXPECT_FALSE(Parse(c.text, value));
            EXPECT_EQ(value, Json::Value(42)) << "a failed parse leaves the value";
        } else {
            ASSERT_TRUE(Parse(c.text, value));
            EXPECT_EQ(value[c.member].asInt(), c.value);
        }
    }
}

TEST(JsonDocument, NulTerminatedTextAndEmptyInput) {
    Json::Value value;
    EXPECT_TRUE(ParseJsonText(value, "{\"k\":\"v\"}", 0));
    EXPECT_EQ(value["k"].asString(), "v");
    EXPECT_FALSE(ParseJsonText(value, "", 0));
    EXPECT_FALSE(ParseJsonText(value, nullptr, 5));
    EXPECT_FALSE(ParseJsonBytes({}, value));
    const std::string bytes = "\x01{\"n\":null}";
    ASSERT_TRUE(ParseJsonBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), value));
    EXPECT_TRUE(value.isMember("n"));
}

TEST(JsonDocument, DeepNestingIsRefusedWithoutACrash) {
    const std::string braces(5000, '{');
    const std::string arrays = "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
    std::string objects;
    for (int i = 0; i < 5000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(5000, '}');
    for (const std::string& text : {braces, arrays, objects}) {
        Json::Value value;
        EXPECT_FALSE(Parse(text, value));
    }
}

TEST(JsonDocument, RetriesAreBounded) {
    // Each "{x" fails at once; a valid object behind at most the attempt limit still parses.
    auto text = [](int broken) {
        std::string t;
        for (int i = 0; i < broken; ++i) t += "{x";
        return t + "{\"ok\":true}";
    };
    Json::Value value;
    EXPECT_TRUE(Parse(text(kMaxJsonParseAttempts - 1), value));
    EXPECT_FALSE(Parse(text(kMaxJsonParseAttempts), value));

    // A document that runs to the end of the text fails after a few attempts of its whole length
    // each, instead of once per brace.
    const std::string open = "{\"s\":\"" + std::string(100000, '{');
    EXPECT_FALSE(Parse(open, value));
}

TEST(JsonDocument, LoadRefusesFilesAbove0xFFFFFFBytes) {
    TempDir dir;
    std::string text = "{\"big\":1}";
    text.resize(0xFFFFFF, ' ');
    const std::u16string fits = Utf8ToWide(dir.Write("fits.json", text));
    text.push_back(' ');
    const std::u16string tooBig = Utf8ToWide(dir.Write("big.json", text));

    Json::Value value;
    EXPECT_FALSE(LoadJsonFile(value, tooBig));
    EXPECT_TRUE(value.isNull());
    ASSERT_TRUE(LoadJsonFile(value, fits));
    EXPECT_EQ(value["big"].asInt(), 1);

    EXPECT_FALSE(LoadJsonFile(value, Utf8ToWide(dir.Write("empty.json", ""))));
    EXPECT_FALSE(LoadJsonFile(value, Utf8ToWide(dir.File("missing.json"))));
    EXPECT_FALSE(LoadJsonFile(value, Utf8ToWide(dir.path())));
}

TEST(JsonDocument, LoadReadsRegisteredMemoryFiles) {
    static const char kAnswer[] = "{\"code\":0}";
    ASSERT_TRUE(RegisterMemoryFile(u"KELVARO.TEST.ANSWER", kAnswer, sizeof kAnswer - 1));
    Json::Value value;
    EXPECT_TRUE(LoadJsonFile(value, u"KELVARO.TEST.ANSWER"));
    EXPECT_EQ(value["code"].asInt(), 0);
    ASSERT_TRUE(UnregisterMemoryFile(u"KELVARO.TEST.ANSWER"));
}

TEST(JsonDocument, SaveWritesOneCompactLineThatLoadsBack) {
    TempDir dir;
    const std::u16string path = Utf8ToWide(dir.File("settings.json"));
    Json::Value value;
    value["name"] = "\xe4\xb8\xad\xe6\x96\x87";
    value["list"].append(1);
    value["list"].append(2.5);
    ASSERT_TRUE(SaveJsonFile(value, path));
    const std::string text = ReadWholeFile(dir.File("settings.json"));
    EXPECT_EQ(text, "{\"list\":[1,2.5],\"name\":\"\xe4\xb8\xad\xe6\x96\x87\"}\n") << "text is written as UTF-8";
    Json::Value loaded;
    ASSERT_TRUE(LoadJsonFile(loaded, path));
    EXPECT_EQ(loaded, value);

    // Files written with \u escapes (as earlier versions did) read the same.
    const std::string escaped = dir.Write("old.json", "{\"list\":[1,2.5],\"name\":\"\\u4e2d\\u6587\"}\n");
    Json::Value old;
    ASSERT_TRUE(LoadJsonFile(old, Utf8ToWide(escaped)));
    EXPECT_EQ(old, value);

    // Quotes, backslashes and control characters are still escaped.
    Json::Value tricky;
    tricky["t"] = "a\"b\\c\x01\n";
    EXPECT_EQ(JsonToCompactText(tricky), "{\"t\":\"a\\\"b\\\\c\\u0001\\n\"}\n");
}

TEST(JsonDocument, NothingIsSavedThatItsReaderWouldRefuse) {
    TempDir dir;
    const std::u16string path = Utf8ToWide(dir.Write("big.json", "{\"old\":true}\n"));
    Json::Value value;
    value["text"] = std::string(1000, 'x');
    EXPECT_FALSE(SaveJsonFile(value, path, FileAccess::Shared, 1000)) << "larger than the cap";
    EXPECT_EQ(ReadWholeFile(dir.File("big.json")), "{\"old\":true}\n");
    ASSERT_TRUE(SaveJsonFile(value, path, FileAccess::Shared, 1012)) << "exactly the cap";
    Json::Value loaded;
    EXPECT_FALSE(LoadJsonFile(loaded, path, 1011));
    EXPECT_TRUE(LoadJsonFile(loaded, path, 1012));
}

TEST(JsonDocument, FailedSaveReportsFalseAndKeepsTheOldFile) {
    TempDir dir;
    const std::string blocker = dir.Write("notafolder", "x");
    EXPECT_FALSE(SaveJsonFile(Json::Value(1), Utf8ToWide(blocker + "/settings.json")));

    const std::string target = dir.Write("store.json", "{\"old\":true}\n");
    EXPECT_EXIT(
        {
            LimitFileSizeTo1000Bytes();
            Json::Value big;
            big["fill"] = std::string(5000, 'x');
            std::exit(SaveJsonFile(big, Utf8ToWide(target)) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWholeFile(target), "{\"old\":true}\n");
}

// The bounded parse counts what the reader would build (every container, string, member name,
// number and literal) before building it; comments and the insides of strings count nothing,
// and nothing after the root's close counts.
TEST(JsonDocument, LimitsRefuseLargeOrDeepDocumentsBeforeBuildingThem) {
    auto zeros = [](int n) {
        std::string t = "{\"a\":[";
        for (int i = 0; i < n; ++i) t += i ? ",0" : "0";
        return t + "]}";
    };
    struct Case {
        const char* name;
        std::string text;
        JsonLimits limits;
        bool parses;
    } cases[] = {
        // {, "a", [, and the zeros
        {"zeros within the count", zeros(97), {100, 0}, true},
        {"one value past the count", zeros(98), {100, 0}, false},
        {"objects count each", "{\"a\":[" + std::string("{},{},{},{}") + "]}", {6, 0}, false},
        {"member names count", R"({"a":1,"b":2,"c":3})", {6, 0}, false},
        {"member names within", R"({"a":1,"b":2,"c":3})", {7, 0}, true},
        {"strings and comments hide structure", "{\"s\":\"[0,0,0,0,{\\\"\" /* 0,0,0 */ // 0,0\n}", {3, 2}, true},
        {"text after the root counts nothing", "{\"a\":1} [0,0,0,0,0,0,0,0]", {3, 0}, true},
        {"depth within", R"({"a":[[{"b":[1]}]]})", {0, 5}, true},
        {"depth past", R"({"a":[[{"b":[[1]]}]]})", {0, 5}, false},
        {"no bounds", zeros(5000), {0, 0}, true},
        // A refused document is not searched for the smaller objects inside it.
        {"inner objects of a refused one", R"({"a":[{"b":1},{"b":2},{"b":3}]})", {8, 0}, false},
        // The search for a document goes on past a broken one, and counts again from there.
        {"a valid object behind a broken one", R"({"a": } {"b":1})", {3, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value value(42);
        EXPECT_EQ(ParseJsonText(value, c.text.data(), static_cast<std::int64_t>(c.text.size()), c.limits), c.parses);
        if (!c.parses) EXPECT_EQ(value, Json::Value(42));
    }
    // A document of a million values under a bound of 100,000 is refused at the bound, long before
    // its end.
    const std::string big = zeros(1000000);
    std::int64_t scanned = 0;
    EXPECT_FALSE(JsonFitsLimits(big.data(), big.data() + big.size(), {100000, 0}, scanned));
    EXPECT_LT(scanned, 200010);
}
