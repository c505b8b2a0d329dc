#include <gtest/gtest.h>

#include "online/service/ServiceAddress.h"
#include "tests/online/ServiceFixture.h"

namespace {

// The setting is the host part; the version path belongs to each request, once.
TEST(ServiceAddress, EveryRequestPathStartsWithItsVersionOnce) {
    for (const char* base :
         {"http://h:8", "http://h:8/", "http://h:8/0.4", "http://h:8/0.4/", "http://h:8//"}) {
        SCOPED_TRACE(base);
        ScopedEnvVar api("KELVARO_API_BASE", base);
        EXPECT_EQ(GetApiBase(), "http://h:8");
        EXPECT_EQ(ApiUrl("track/get_name/tr1.json"), "http://h:8/0.4/track/get_name/tr1.json");
        EXPECT_EQ(ApiUrl("/client/get_update.json"), "http://h:8/0.4/client/get_update.json");
    }
    for (const char* base : {"http://l", "http://l/0.2", "http://l/0.2/"}) {
        SCOPED_TRACE(base);
        ScopedEnvVar lyric("KELVARO_LYRIC_BASE", base);
        EXPECT_EQ(LyricSearchUrl(), "http://l/0.2/");
    }
    // A path of another version is the host's own business and stays.
    ScopedEnvVar api("KELVARO_API_BASE", "http://h/api/0.3");
    EXPECT_EQ(ApiUrl("x.json"), "http://h/api/0.3/0.4/x.json");
}

TEST(ServiceAddress, TheLyricKeyComesFromTheEnvironment) {
    ScopedEnvVar key("KELVARO_LYRIC_KEY", "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(GetLyricKey(), "0123456789abcdef0123456789abcdef");
}

}  // namespace
