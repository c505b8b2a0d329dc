#include <gtest/gtest.h>

#include <string>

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

TEST(ApiGetWithoutService, NoTransferIsNoAnswer) {
    Json::Value answer;
    EXPECT_EQ(ApiGet("", answer), API_NO_ANSWER);
    EXPECT_EQ(ApiGet("http://127.0.0.1:1/0.4/x.json", answer), API_NO_ANSWER);  // nobody listens
    EXPECT_TRUE(answer.isNull());
}

}  // namespace
