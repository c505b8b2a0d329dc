#include <gtest/gtest.h>

#include "platform/window/UriListPaths.h"

// A file manager's drop carries its files as a URI list: every local file arrives as the bytes of
// its name, a name that is no UTF-8 included.
TEST(UriListPaths, GiveTheBytesOfEveryLocalFile) {
    const std::string list =
        "# a comment\r\n"
        "file:///music/a%20b.wav\r\n"
        "file:///music/%E4%B8%AD.flac\r\n"
        "file:///music/%D6%D0%CE%C4.wav\r\n"  // GBK: no UTF-8
        "file://localhost/music/100%25.mp3\r\n"
        "FILE:/music/short.mp3\r\n"
        "file://otherhost/music/x.mp3\r\n"
        "http://host/x.mp3\r\n"
        "file:///music/a%00.mp3\r\n"
        "\r\n"
        "  file:///music/q.mp3?query#fragment  \n"
        "file:///music/last%2";
    const std::vector<std::string> expected = {
        "/music/a b.wav",  "/music/\xe4\xb8\xad.flac", "/music/\xd6\xd0\xce\xc4.wav",
        "/music/100%.mp3", "/music/short.mp3",         "/music/q.mp3",
        "/music/last%2",
    };
    EXPECT_EQ(platform::LocalPathsFromUriList(list), expected);
    EXPECT_TRUE(platform::LocalPathsFromUriList("").empty());
}
