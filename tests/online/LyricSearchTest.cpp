/*
 * Checks the lyric search from the track's tags to the list of results. RequestLyricSearch cleans
 * the texts, signs and sends the query and hands back the server's JSON; ParseLyricSearchAnswer
 * turns that JSON into results and is where a refusal becomes an empty list. The LyricServerTest
 * cases run against the local test service, whose address and key the fixture sets through
 * environment variables. The remaining cases need no server: they feed JSON text straight to the
 * parser or check that nothing is requested without an address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/JsonDocument.h"
#include "library/tracks/LocalTrack.h"
#include "online/lyrics/LyricSearch.h"
#include "tests/online/LyricServerFixture.h"
#include "tests/support/ToolRun.h"

namespace {

LocalTrack Track(std::u16string title, std::u16string artist, std::u16string album) {
    LocalTrack track;
    // Must come before the move below, which would leave the title without its text.
    track.fileName = u"/music/" + title + u".mp3";
    track.tags.title = std::move(title);
    track.tags.artist = std::move(artist);
    track.tags.album = std::move(album);
    return track;
}

std::vector<LyricResult> Parse(const std::string& json) {
    Json::Value answer;
    // The text has to be valid JSON even in the refusal tests, so an empty result there comes from
    // the answer's content and not from a syntax error.
    EXPECT_TRUE(ParseJsonText(answer, json.data(), static_cast<std::int64_t>(json.size())));
    std::vector<LyricResult> results(3);  // emptied first
    ParseLyricSearchAnswer(answer, results);
    return results;
}

// The value of one parameter of a raw query, as sent.
std::string QueryValue(const std::string& query, const std::string& name) {
    // Steps from one "&" to the next. For "al=x&ti=y" the pairs start at 0 and 5, and the next
    // start, 10, lies past the size of 9 and ends the loop. The comparison begins at the start of
    // the pair and includes the "=", so asking for "r" does not match "ar=". The value is returned
    // still encoded.
    for (std::size_t at = 0; at <= query.size();) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    // Cannot be confused with a parameter that was sent with an empty value.
    return "(absent)";
}

TEST_F(LyricServerTest, TheSearchSendsTrimmedSimplifiedTextEveryBytePercentEncodedAndSignedAsRawUtf8) {
    // "專輯 " (traditional, with a trailing blank) is searched as "专辑"; the title is ASCII, so a
    // lazy encoder would leave its letters as they are.
    Json::Value answer;
    ASSERT_TRUE(RequestLyricSearch(Track(u" ab 1", u"歌手", u"專輯 "), answer));
    EXPECT_EQ(answer["err_code"].asInt(), 0);  // the server's signature check passed

    const auto requests = Requests();
    // One search makes one request; a silent second try would fail here.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/0.2/");
    const std::string& query = requests[0].query;
    EXPECT_EQ(QueryValue(query, "al"), "%e4%b8%93%e8%be%91");
    // The leading blank is gone, while the inner one stays as %20.
    EXPECT_EQ(QueryValue(query, "ti"), "%61%62%20%31");
    EXPECT_EQ(QueryValue(query, "ar"), "%e6%ad%8c%e6%89%8b");
    EXPECT_EQ(QueryValue(query, "v"), "%32%30%31%31%2f%30%37%2f%32%34%20%32%30%3a%33%37");
    const std::string random = QueryValue(query, "r");
    EXPECT_FALSE(random.empty());
    // Every byte takes three characters as %xx, so a fully encoded value has a length divisible by
    // three.
    EXPECT_EQ(random.size() % 3, 0u);
    // 32 is not a multiple of three, so this value cannot be encoded byte by byte like the ones
    // above.
    EXPECT_EQ(QueryValue(query, "s").size(), 32u);
    // The constant is never sent.
    EXPECT_EQ(query.find(TestService::kLyricKey), std::string::npos);

    // The answer names the track as searched (the server echoes what it got, the album with a
    // blank that the parse trims).
    std::vector<LyricResult> results;
    ParseLyricSearchAnswer(answer, results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].album, u"专辑");
    EXPECT_EQ(results[0].title, u"ab 1");
    EXPECT_EQ(results[0].artist, u"歌手");
    EXPECT_EQ(results[0].editor, u"编辑一");
    EXPECT_EQ(results[0].length, 180000);
}

TEST_F(LyricServerTest, ASearchSignedWithAnotherKeyIsRefusedAndGivesNoResult) {
    // Overrides the fixture's key for this test's scope.
    ScopedEnvVar wrongKey("KELVARO_LYRIC_KEY", "00000000000000000000000000000000");
    Json::Value answer;
    // True means that an answer arrived, not that the search was accepted; the refusal shows only
    // in err_code.
    ASSERT_TRUE(RequestLyricSearch(Track(u"歌名", u"歌手", u"专辑"), answer));
    EXPECT_EQ(answer["err_code"].asInt(), -2);
    std::vector<LyricResult> results;
    ParseLyricSearchAnswer(answer, results);
    EXPECT_TRUE(results.empty());
}

TEST_F(LyricServerTest, TheProbePrintsTheResultsOfTheSignedSearch) {
    const Json::Value out = RunProbeJson(dir_, {"lyric-search", "歌名 two", "歌手", "專輯"});
    EXPECT_EQ(out["err_code"].asInt(), 0);
    // An ASSERT, because the checks below index both results.
    ASSERT_EQ(out["results"].size(), 2u);
    EXPECT_EQ(out["results"][0]["album"].asString(), "专辑");
    EXPECT_EQ(out["results"][1]["editor"].asString(), "编辑二");
    EXPECT_NE(out["results"][1]["lyric"].asString().find("/files/gen/lyric.lrc?"), std::string::npos);
    ScopedEnvVar noBase("KELVARO_LYRIC_BASE", "");
    RunProbeJson(dir_, {"lyric-search", "a", "b", "c"}, 1);
}

TEST(LyricSearchUrl, NoLyricServerNoRequest) {
    ScopedEnvVar noBase("KELVARO_LYRIC_BASE", "");
    EXPECT_EQ(BuildLyricSearchUrl(u"a", u"b", u"c", "1f"), "");
    Json::Value answer;
    // False here, in contrast to a refused search: no answer was obtained at all.
    EXPECT_FALSE(RequestLyricSearch(LocalTrack(), answer));
}

// The five results come from three entries of the first track (the bare 7 counts too), one for the
// empty list and one for the "lyric" that is an object. The string among the tracks gives none.
TEST(LyricSearchAnswer, TracksBecomeOneResultPerLyricEntrySharingTheTracksTextsAndPictures) {
    const auto results = Parse(R"({"err_code": 0, "tracks": [
        {"album": " 专辑 ", "artist": "歌手\t", "title": "\n歌名", "album_cover": ["http://h/c1", "http://h/c2"],
         "artist_image": ["http://h/a1"],
         "lyric": [{"url": "http://h/l1", "editor": "编辑", "length": 1000}, {"url": "http://h/l2"}, 7]},
        {"title": "无歌词", "album_cover": [], "artist_image": [3], "lyric": []},
        "not a track",
        {"title": "缺少", "lyric": {"url": "http://h/x"}}]})");
    ASSERT_EQ(results.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i].album, u"专辑");
        EXPECT_EQ(results[i].artist, u"歌手");
        EXPECT_EQ(results[i].title, u"歌名");
        EXPECT_EQ(results[i].albumCoverUrl, "http://h/c1");
        EXPECT_EQ(results[i].artistImageUrl, "http://h/a1");
    }
    EXPECT_EQ(results[0].lyricUrl, "http://h/l1");
    EXPECT_EQ(results[0].editor, u"编辑");
    EXPECT_EQ(results[0].length, 1000);
    EXPECT_EQ(results[1].lyricUrl, "http://h/l2");
    // The entry has no length, and -1 marks it as unknown, so it cannot be taken for a length of
    // 0.
    EXPECT_EQ(results[1].length, -1);
    EXPECT_EQ(results[2].lyricUrl, "");  // an element that is no object
    // "lyric" empty, or no array: one result without lyric; empty and non-string picture arrays
    // give no address.
    EXPECT_EQ(results[3].title, u"无歌词");
    EXPECT_EQ(results[3].lyricUrl, "");
    EXPECT_EQ(results[3].albumCoverUrl, "");
    EXPECT_EQ(results[3].artistImageUrl, "");
    EXPECT_EQ(results[4].title, u"缺少");
    EXPECT_EQ(results[4].lyricUrl, "");
}

// A missing, negative or null err_code, "tracks" that is no array and a top-level array are all
// refused without an error. The last check shows that the text "0" passes as zero.
TEST(LyricSearchAnswer, OnlyAnAnswerWithErrCodeZeroGivesResults) {
    const char* const refused[] = {
        R"({"tracks": [{"title": "a"}]})",
        R"({"err_code": -2, "tracks": [{"title": "a"}]})",
        R"({"err_code": null, "tracks": [{"title": "a"}]})",
        R"({"err_code": 0, "tracks": {"title": "a"}})",
        R"([{"err_code": 0}])",
    };
    for (const char* json : refused) EXPECT_TRUE(Parse(json).empty()) << json;
    EXPECT_EQ(Parse(R"({"err_code": "0", "tracks": [{"title": "a"}]})").size(), 1u);
}

TEST(LyricSearchAnswer, AHugeAnswerIsCutAtTheResultCap) {
    std::string json = R"({"err_code": 0, "tracks": [{"title": "t", "lyric": [)";
    // Each empty object is still one lyric entry and so one result, which makes the first track
    // alone 50 too many. The cut therefore falls inside a track, and the second track must add
    // nothing.
    for (std::size_t i = 0; i < kMaxLyricSearchResults + 50; ++i) json += (i ? ",{}" : "{}");
    json += "]}, {\"title\": \"second\"}]}";
    EXPECT_EQ(Parse(json).size(), kMaxLyricSearchResults);
}

}  // namespace
