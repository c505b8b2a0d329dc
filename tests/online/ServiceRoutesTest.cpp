#include <gtest/gtest.h>

#include <string>

#include "online/http/UrlText.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "tests/online/ServiceFixture.h"

// The test service itself: the online Parts after this one rely on it serving every endpoint.
namespace {

using ServiceRoutes = ServiceTest;

TEST_F(ServiceRoutes, ServesEveryEndpointOfTheService) {
    const char* endpoints[] = {
        "track/get_name/tr1.json",
        "track/get_stream/tr1.json?q=m&type=pure",
        "playlist/get_element/pl1.json",
        "radio/turn_on.json?id=ar1,al2,",
        "radio/turn_on/rd1.json",
        "track/search.json?q=%41&start=0&offset=25",
        "person/search.json?q=%41&start=25&offset=25",
        "album/get_images/al1.json",
        "artist/get_top_hits.json",
        "radio/get_recommendation.json",
        "artist/get_info/ar1.json",
        "album/get_info/al1.json",
        "client/get_update.json?from=kelvaro_w32&ver=20110724w32",
        "stat/report_crash.json?addr=x",
        "auth/login.json?access_token=abc",
    };
    for (const char* endpoint : endpoints) {
        SCOPED_TRACE(endpoint);
        Json::Value answer;
        EXPECT_EQ(ApiGet(ApiUrl(endpoint), answer), 0);
    }
    Json::Value answer;
    EXPECT_EQ(ApiGet(ApiUrl("track/get_name/ar1.json"), answer), -400);  // an id of another kind
    EXPECT_EQ(ApiGet(ApiUrl("no/such.json"), answer), -404);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), std::size(endpoints) + 2);
    EXPECT_EQ(requests[1].path, "/0.4/track/get_stream/tr1.json");
    EXPECT_EQ(requests[1].query, "q=m&type=pure");
}

// The lyric search as the lyric client signs it.
std::string SignedLyricSearch(const std::string& album, const std::string& title, const std::string& artist,
                              const std::string& key) {
    const std::string version = "2011/07/24 20:37";
    const std::string random = "1a2b";
    std::string url = LyricSearchUrl() + "?al=";
    AppendPercentEncodedUtf8(url, album);
    url += "&ti=";
    AppendPercentEncodedUtf8(url, title);
    url += "&ar=";
    AppendPercentEncodedUtf8(url, artist);
    std::string signing;
    AppendMd5Hex(signing, album + title + artist);
    signing += key;
    url += "&v=";
    AppendPercentEncodedUtf8(url, version);
    signing += version;
    url += "&r=";
    AppendPercentEncodedUtf8(url, random);
    signing += random;
    url += "&s=";
    AppendMd5Hex(url, signing);
    return url;
}

TEST_F(ServiceRoutes, ChecksTheLyricSearchSignature) {
    ScopedEnv lyricBase("KELVARO_LYRIC_BASE", service_.base());
    Json::Value answer;
    EXPECT_EQ(ApiGet(SignedLyricSearch("专辑", "歌名", "歌手", TestService::kLyricKey), answer), 0);
    EXPECT_TRUE(answer["tracks"].isArray());
    EXPECT_EQ(ApiGet(SignedLyricSearch("专辑", "歌名", "歌手", "another key"), answer), -2);
    EXPECT_EQ(ApiGet(LyricSearchUrl() + "?al=%41", answer), -1);
    EXPECT_EQ(Requests().at(0).path, "/0.2/");
}

}  // namespace
