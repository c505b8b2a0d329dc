#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "online/http/HttpLayer.h"
#include "online/service/ApiAccess.h"
#include "tests/online/ServiceFixture.h"

namespace {

using ApiGetTest = ServiceTest;

TEST_F(ApiGetTest, GivesTheErrCodeOrNoAnswer) {
    const struct {
        const char* answer;
        int code;
    } cases[] = {
        {R"({"json": {"err_code": 0, "name": "x"}})", 0},
        {R"({"json": {"err_code": "0"}})", 0},
        {R"({"json": {"err_code": "12"}})", 12},
        {R"({"json": {"err_code": -5}})", -5},
        {R"({"status": 404, "json": {"err_code": 404}})", 404},  // an error status's body is parsed
        {R"({"json": {"err_code": "failed"}})", API_NO_ANSWER},
        {R"({"json": {"name": "no code"}})", API_NO_ANSWER},
        {R"({"json": [1, 2]})", API_NO_ANSWER},
        {R"({"body": "not json at all"})", API_NO_ANSWER},
        {R"({"body": ""})", API_NO_ANSWER},
        {R"({"status": 404, "type": "text/html", "body": "<html><body>404</body></html>"})", API_NO_ANSWER},
        {R"({"json": {"err_code": 0}, "cut": 5})", API_NO_ANSWER},
        {R"({"redirect": "/0.4/target.json"})", API_NO_ANSWER},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string path = "/0.4/case" + std::to_string(n++) + ".json";
        ASSERT_TRUE(service_.SetAnswer(path, c.answer));
        Json::Value answer(42);
        EXPECT_EQ(ApiGet(Url(path), answer), c.code);
        if (c.code != API_NO_ANSWER) {
            EXPECT_TRUE(answer.isObject());
        }
    }
    EXPECT_EQ(CountRequests("/0.4/target.json"), 0);  // the redirect was not followed
}

TEST_F(ApiGetTest, LeavesTheParsedAnswerWhateverItsCode) {
    service_.SetAnswer("/0.4/refused.json", R"({"json": {"err_code": -3, "msg": "refused"}})");
    Json::Value answer;
    EXPECT_EQ(ApiGet(Url("/0.4/refused.json"), answer), -3);
    EXPECT_EQ(answer["msg"].asString(), "refused");
}

// Answers are small, so a server that sends a huge or a hugely many-valued document costs a few
// tens of MB at most: a body above the answer cap fails the transfer (announced or not), and a
// document under it that holds more values than an answer needs is refused before it is built.
// A real list of 500 tracks passes; nothing refused is remembered.
TEST_F(ApiGetTest, LargeOrManyValuedAnswersAreRefused) {
    const std::string track = R"({"id":"trabcdef123","name":"曲目 某某某某","status":1,"duration":180000,)"
                              R"("track_index":3,"track_total":12,"owner":{"id":"ps12345","name":"用户名","status":1},)"
                              R"("artist":[{"id":"ar1","name":"艺人一","status":1},{"id":"ar2","name":"艺人二","status":1}],)"
                              R"("album":{"id":"al1","name":"专辑一","status":1}})";
    auto list = [](const std::string& item, std::size_t count) {
        std::string text = R"({"err_code":0,"tracks":[)";
        for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + item;
        return text + "]}";
    };
    const struct {
        const char* name;
        std::string body;
        const char* how;  // extra members of the canned answer
        int code;
    } cases[] = {
        {"a list of 500 tracks", list(track, 500), "", 0},
        {"a body past the cap", list(track, 14000), "", API_NO_ANSWER},
        {"a body past the cap without a length", list(track, 14000), R"(, "no_length": true)", API_NO_ANSWER},
        {"3 MB of zeros", list("0", 1500000), "", API_NO_ANSWER},
        {"1 MB of empty objects", list("{}", 350000), "", API_NO_ANSWER},
        {"nesting past the bound", R"({"err_code":0,"a":)" + std::string(40, '[') + std::string(40, ']') + "}", "",
         API_NO_ANSWER},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "big" + std::to_string(n++) + ".json";
        std::ofstream(service_.filesFolder() + name, std::ios::binary) << c.body;
        const std::string path = "/0.4/" + name;
        ASSERT_TRUE(service_.SetAnswer(path, std::string(R"({"file": ")") + name + R"(", "type": "application/json")" +
                                                 c.how + "}"));
        Json::Value answer(42);
        EXPECT_EQ(ApiGet(Url(path), answer), c.code);
        if (c.code == 0) {
            EXPECT_EQ(answer["tracks"].size(), 500u);
        } else {
            EXPECT_TRUE(answer.isNull());
        }
        // Not remembered either: a second cached call asks again.
        Json::Value cached;
        EXPECT_EQ(ApiGetCached(Url(path), cached), c.code);
        EXPECT_EQ(ApiGetCached(Url(path), cached), c.code);
        EXPECT_EQ(CountRequests(path), c.code == 0 ? 2 : 3);
    }
    // Other transfers keep the layer's own cap.
    HttpRequest request;
    std::vector<std::uint8_t> body;
    EXPECT_TRUE(HttpGetToMemory(request, Url("/0.4/big1.json"), body));
    EXPECT_GT(body.size(), static_cast<std::size_t>(kMaxApiAnswerBytes));
}

TEST(ApiGetWithoutService, NoTransferIsNoAnswer) {
    Json::Value answer;
    EXPECT_EQ(ApiGet("", answer), API_NO_ANSWER);
    EXPECT_EQ(ApiGet("http://127.0.0.1:1/0.4/x.json", answer), API_NO_ANSWER);  // nobody listens
    EXPECT_TRUE(answer.isNull());
}

}  // namespace
