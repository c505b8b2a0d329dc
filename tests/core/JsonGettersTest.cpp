/*
 * Checks the getters that convert a parsed JSON value into a caller's variable. Each case is
 * written as a JSON literal, wrapped and parsed by ParseMember, and handed to one getter. The
 * returned flag tells whether the value was accepted, and a refused value has to leave the
 * variable as it was. Within a test the same variable often runs through several calls, so an
 * assertion may depend on what the one before it stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"

namespace {

Json::Value ParseMember(const std::string& json) {
    Json::Value root;
    // The literal becomes the member of a small object, so "-5" is parsed as {"m":-5} and scalars
    // take the same way as arrays and objects.
    const std::string text = "{\"m\":" + json + "}";
    EXPECT_TRUE(ParseJsonText(root, text.data(), static_cast<std::int64_t>(text.size()))) << json;
    return root["m"];
}

}  // namespace

TEST(JsonGetters, IntegerRules) {
    // Strings are read for their leading integer and held at the 32-bit limits, while numbers up
    // to 4294967295 keep their low 32 bits, which makes that one -1; 4294967296 no longer fits and
    // is refused.
    struct Case {
        const char* json;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {R"("12ab")", true, 12},
        {R"("abc")", true, 0},
        {R"("  -42x")", true, -42},
        {R"("+7")", true, 7},
        {R"("")", true, 0},
        {R"("99999999999")", true, 2147483647},
        {R"("-99999999999")", true, -2147483647 - 1},
        {"-5", true, -5},
        {"4294967295", true, -1},
        {"-2147483648", true, -2147483647 - 1},
        {"4294967296", false, 0},
        {"1.5", false, 0},
        {"true", false, 0},
        {"null", false, 0},
        {"[1]", false, 0},
        {"{}", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 1234, so a getter that writes before it refuses is caught below.
        std::int32_t out = 1234;
        EXPECT_EQ(JsonGetInt(ParseMember(c.json), out), c.ok) << c.json;
        EXPECT_EQ(out, c.ok ? c.value : 1234) << c.json;
    }
}

TEST(JsonGetters, BoolShortAndFloat) {
    bool b = true;
    EXPECT_TRUE(JsonGetBool(ParseMember(R"("0")"), b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(JsonGetBool(ParseMember("2"), b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(JsonGetBool(ParseMember(R"("true")"), b)) << "a string is read for its leading digits";
    EXPECT_FALSE(b);
    EXPECT_TRUE(JsonGetBool(ParseMember("true"), b));
    EXPECT_TRUE(b);
    // Reading 0.0 as a number would give false, so b has to be true beforehand for the refusal to
    // show.
    b = true;
    EXPECT_FALSE(JsonGetBool(ParseMember("0.0"), b));
    EXPECT_TRUE(b);

    std::int16_t s = 9;
    EXPECT_TRUE(JsonGetShort(ParseMember("70000"), s));
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(s, 4464);
    EXPECT_TRUE(JsonGetShort(ParseMember("-1"), s));
    EXPECT_EQ(s, -1);
    EXPECT_FALSE(JsonGetShort(ParseMember("[]"), s));
    EXPECT_EQ(s, -1);

    float f = 0;
    EXPECT_TRUE(JsonGetFloat(ParseMember("1.5"), f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(JsonGetFloat(ParseMember("4000000000"), f));
    // This is beyond the signed 32-bit range, yet a float holds it exactly.
    EXPECT_EQ(f, 4e9f);
    EXPECT_TRUE(JsonGetFloat(ParseMember(R"("3.9")"), f));
    // The fraction in a string is dropped, unlike that of the number 1.5 above.
    EXPECT_EQ(f, 3.0f);
    EXPECT_FALSE(JsonGetFloat(ParseMember("false"), f));
    EXPECT_EQ(f, 3.0f);
}

TEST(JsonGetters, Strings) {
    std::string s = "keep";
    EXPECT_TRUE(JsonGetString(ParseMember("-5"), s));
    EXPECT_EQ(s, "-5");
    EXPECT_TRUE(JsonGetString(ParseMember("12345678901234"), s)) << "a long id keeps every digit";
    EXPECT_EQ(s, "12345678901234");
    EXPECT_TRUE(JsonGetString(ParseMember(R"("caf\u00e9")"), s));
    EXPECT_EQ(s, "caf\xc3\xa9");
    s = "keep";
    EXPECT_FALSE(JsonGetString(ParseMember("true"), s));
    EXPECT_FALSE(JsonGetString(ParseMember("2.5"), s));
    EXPECT_FALSE(JsonGetString(ParseMember("null"), s));
    // One check serves all three refusals, since none of them may touch s.
    EXPECT_EQ(s, "keep");

    std::u16string w = u"keep";
    EXPECT_TRUE(JsonGetWString(ParseMember(R"("\u4e2d\u6587")"), w));
    EXPECT_EQ(w, u"\u4e2d\u6587");
    EXPECT_FALSE(JsonGetWString(ParseMember("{}"), w));
    EXPECT_EQ(w, u"\u4e2d\u6587");

    Json::Value member;
    JsonSetWString(u"\u4e2d\U0001F3B5", member);
    // The second character is a surrogate pair in UTF-16 and must come out as one four-byte UTF-8
    // sequence, not as two of three bytes.
    EXPECT_EQ(member.asString(), "\xe4\xb8\xad\xf0\x9f\x8e\xb5");
}

TEST(JsonGetters, MemberLookupNeverThrows) {
    const Json::Value array = ParseMember("[1, 2]");
    const Json::Value object = ParseMember(R"({"n": 3})");
    std::int32_t v = 0;
    EXPECT_FALSE(JsonGetInt(JsonMember(array, "n"), v)) << "an array has no members";
    EXPECT_FALSE(JsonGetInt(JsonMember(Json::Value("text"), "n"), v));
    EXPECT_FALSE(JsonGetInt(JsonMember(object, "missing"), v));
    // A null name counts as a member that is not there.
    EXPECT_FALSE(JsonGetInt(JsonMember(object, nullptr), v));
    EXPECT_TRUE(JsonGetInt(JsonMember(object, "n"), v));
    EXPECT_EQ(v, 3);
}
