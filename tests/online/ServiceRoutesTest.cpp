/*
 * Tests the local test service, so that a failure elsewhere can be told from a fault in the
 * service's own answers. It asks for each endpoint through ApiGet, signs a lyric search the way
 * the service checks it, and fetches byte ranges with libcurl directly. The recorded requests then
 * show how path and query were split.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>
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
    // The two refused requests are recorded as well, hence the 2 on top of the endpoints.
    ASSERT_EQ(requests.size(), std::size(endpoints) + 2);
    EXPECT_EQ(requests[1].path, "/0.4/track/get_stream/tr1.json");
    EXPECT_EQ(requests[1].query, "q=m&type=pure");
}

// The lyric search as the lyric client signs it.
std::string SignedLyricSearch(const std::string& album, const std::string& title, const std::string& artist,
                              const std::string& key) {
    // Version and random text go into both the address and the signature, and the two uses must
    // agree.
    const std::string version = "2011/07/24 20:37";
    const std::string random = "1a2b";
    std::string url = LyricSearchUrl() + "?al=";
    AppendPercentEncodedUtf8(url, album);
    url += "&ti=";
    AppendPercentEncodedUtf8(url, title);
    url += "&ar=";
    AppendPercentEncodedUtf8(url, artist);
    std::string signing;
    // The signed text is the MD5 hex of album, title and artist joined, then key, version and
    // random, in that order; "s" is the MD5 hex of the whole. The raw UTF-8 is hashed, not the
    // percent-encoded form, and the key itself is never put in the address.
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
    ScopedEnvVar lyricBase("KELVARO_LYRIC_BASE", service_.base());
    Json::Value answer;
    EXPECT_EQ(ApiGet(SignedLyricSearch("专辑", "歌名", "歌手", TestService::kLyricKey), answer), 0);
    EXPECT_TRUE(answer["tracks"].isArray());
    // A wrong key gives -2, whereas a search lacking most of its parameters gives -1, so the two
    // refusals can be told apart.
    EXPECT_EQ(ApiGet(SignedLyricSearch("专辑", "歌名", "歌手", "another key"), answer), -2);
    EXPECT_EQ(ApiGet(LyricSearchUrl() + "?al=%41", answer), -1);
    EXPECT_EQ(Requests().at(0).path, "/0.2/");
}

// A ranged GET with libcurl itself (the program's own ranged reads come with the HTTP stream).
struct RangedAnswer {
    // Stays 0 when the transfer itself fails, which no HTTP status can be mistaken for.
    long status = 0;
    std::string headers;
    std::string body;
};

RangedAnswer GetRange(const std::string& url, const char* range) {
    RangedAnswer answer;
    CURL* h = curl_easy_init();
    // The plus turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
    // needs. Returning less than the size handed over would make libcurl abort the transfer.
    auto append = +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    };
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // An empty string switches proxies off, including any named in the environment, so the request
    // goes straight to the local service.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_RANGE, range);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &answer.headers);
    // An HTTP error still counts as a completed transfer here, so a status such as 416 is reported
    // rather than lost.
    if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(h);
    return answer;
}

TEST_F(ServiceRoutes, AnswersByteRangesAsAskedOrMisbehavesOnDemand) {
    std::string data;
    for (int i = 0; i < 1000; ++i) data.push_back(static_cast<char>('0' + i % 10));
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the first request.
    std::ofstream(service_.filesFolder() + "tr1.pure", std::ios::binary) << data;
    service_.SetAnswer("/files/ignore.pure", R"({"file": "tr1.pure", "ranges": "ignore"})");
    service_.SetAnswer("/files/wrong.pure", R"({"file": "tr1.pure", "ranges": "wrong"})");

    // An open range runs to the last byte: from 100 in a file of 1000 that is 100-999, 900 bytes.
    // Both ends of a range are included, so 10-19 below is 10 bytes.
    RangedAnswer a = GetRange(Url("/files/tr1.pure"), "100-");
    EXPECT_EQ(a.status, 206);
    EXPECT_NE(a.headers.find("Content-Range: bytes 100-999/1000"), std::string::npos) << a.headers;
    EXPECT_EQ(a.body, data.substr(100));

    a = GetRange(Url("/files/tr1.pure"), "10-19");
    EXPECT_EQ(a.status, 206);
    EXPECT_EQ(a.body, data.substr(10, 10));

    // A server may ignore the range and send everything with 200, so a reader has to look at the
    // status before placing the bytes.
    a = GetRange(Url("/files/ignore.pure"), "100-");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, data);

    // Here the status is 206 but the range starts at 0 instead of 100. Only Content-Range gives
    // that away, as the length is still 900.
    a = GetRange(Url("/files/wrong.pure"), "100-");
    EXPECT_EQ(a.status, 206);
    EXPECT_NE(a.headers.find("Content-Range: bytes 0-899/1000"), std::string::npos) << a.headers;

    // The start lies beyond the 1000 bytes, so there is nothing to send and the range is refused.
    a = GetRange(Url("/files/tr1.pure"), "5000-");
    EXPECT_EQ(a.status, 416);
}

}  // namespace
