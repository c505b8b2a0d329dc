/*
 * Checks how service identifiers are told apart and kept out of addresses and file names unless
 * they have the right form. The first two letters choose the kind, which in turn gives the path
 * segment and the label. The plain tests call the helpers directly, while the last one runs
 * against the test service and counts what really arrives there.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"
#include "tests/online/ServiceFixture.h"

namespace {

TEST(ServiceIds, KindsSegmentsAndLabels) {
    const struct {
        const char16_t* id;
        int kind;
        const char* segment;
    } cases[] = {
        {u"tr1", 0, "track"},  {u"ar1", 1, "artist"},  {u"al9x", 2, "album"}, {u"pl_a", 3, "playlist"},
        {u"rd-1", 4, "radio"}, {u"ps77", 5, "person"}, {u"ar", -1, ""},       {u"AR12", -1, ""},
        {u"xx12", -1, ""},     {u"", -1, ""},          {u"t", -1, ""},
    };
    // For kind -1 the segment is empty, so the expected text stays "u/": a refused id leaves the
    // address as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        EXPECT_EQ(GetServiceIdKind(c.id), c.kind);
        std::string url = "u/";
        EXPECT_EQ(AppendIdKindPathSegment(c.id, url), c.kind >= 0);
        EXPECT_EQ(url, std::string("u/") + c.segment);
    }
    EXPECT_EQ(std::u16string(GetServiceKindLabel(0)), u"曲目");
    EXPECT_EQ(std::u16string(GetServiceKindLabel(5)), u"用户");
    EXPECT_EQ(GetServiceKindLabel(6), nullptr);
    EXPECT_EQ(GetServiceKindLabel(-1), nullptr);
    std::string url;
    EXPECT_FALSE(AppendKindPathSegment(6, url));
    EXPECT_TRUE(url.empty());
}

// Identifiers the service could send that must never become part of an address or a file name.
const char16_t* const kBadIds[] = {
    u"tr1/../../x", u"tr..",  u"tr1?q=1", u"tr1#x", u"tr%2F", u"tr 1", u"tr1\\x", u"tr1&id=ar2",
    u"tr曲",        u"tr1\n", u"ar",      u"AR12",  u"zz1",   u"",     u"../tr1",
};

// Both overloads are tried, the narrow one for addresses and the wide one for paths, and a refusal
// must leave either text unchanged.
TEST(ServiceIds, OnlyIdentifiersOfTheServicesFormAreAppended) {
    for (const char16_t* id : {u"tr1", u"arABC_def-9", u"ps0"}) {
        std::string url = "x/";
        std::u16string path = u"/cache/";
        EXPECT_TRUE(AppendServiceId(url, id));
        EXPECT_TRUE(AppendServiceId(path, id));
        EXPECT_EQ(path, u"/cache/" + std::u16string(id));
    }
    for (const char16_t* id : kBadIds) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(id)));
        EXPECT_FALSE(IsServiceIdForm(id));
        std::string url = "x/";
        std::u16string path = u"/cache/";
        EXPECT_FALSE(AppendServiceId(url, id));
        EXPECT_FALSE(AppendServiceId(path, id));
        EXPECT_EQ(url, "x/");
        EXPECT_EQ(path, u"/cache/");
    }
    // The two letters count towards the limit: 2 + (max - 2) is exactly the longest id allowed,
    // and one more unit is refused.
    EXPECT_TRUE(IsServiceIdForm(u"tr" + std::u16string(kMaxServiceIdLength - 2, u'a')));
    EXPECT_FALSE(IsServiceIdForm(u"tr" + std::u16string(kMaxServiceIdLength - 1, u'a')));
}

using ServiceIdUrls = ServiceTest;

TEST_F(ServiceIdUrls, BadIdentifiersNeverReachARequest) {
    std::string url;
    ASSERT_TRUE(BuildIdKindUrl(u"ar12", "get_info", url));
    EXPECT_EQ(url, service_.base() + "/0.4/artist/get_info/ar12.json");
    Json::Value answer;
    // This is the single request that the count at the end allows.
    EXPECT_EQ(ApiGet(url, answer), 0);

    for (const char16_t* id : kBadIds) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(id)));
        // Starting from old text shows that a refused build empties its output, so a caller that
        // ignores the result cannot ask for the previous address. The empty address then gives
        // API_NO_ANSWER without a request.
        url = "stale";
        EXPECT_FALSE(BuildIdKindUrl(id, "get_images", url));
        EXPECT_TRUE(url.empty());
        EXPECT_EQ(ApiGet(url, answer), API_NO_ANSWER);
    }
    EXPECT_EQ(Requests().size(), 1u);
}

}  // namespace
