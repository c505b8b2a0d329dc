/*
 * Runs the probe tool on a cue sheet and on an M3U list and checks the JSON it prints, including
 * the failure result for missing files.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

TEST(ProbeCuePlaylist, PrintsTheParsedSheetAndThePlaylistPaths) {
    TempDir dir;
    // The sheet names "album.wav", which does not exist, so the tracks must resolve to this file
    // of the same base name.
    dir.Write("album.flac", "x");
    const std::string sheet = dir.Write(
        "album.cue", "TITLE \"\xD6\xD0\xCE\xC4\"\nFILE \"album.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                     "TRACK 02 AUDIO\nINDEX 01 03:20:60\n");
    const Json::Value cue = RunProbeJson(dir, {"cue", sheet});
    EXPECT_EQ(cue["title"].asString(), "\xE4\xB8\xAD\xE6\x96\x87");
    ASSERT_EQ(cue["tracks"].size(), 2u);
    // Index 03:20:60 is 200 seconds and 60 frames of 1/75 second, 800 ms.
    EXPECT_EQ(cue["tracks"][0]["end"].asInt(), 200800);
    EXPECT_EQ(cue["tracks"][1]["start"].asInt(), 200800);
    EXPECT_EQ(cue["tracks"][1]["resolved"].asString(), dir.File("album.flac"));

    const std::string m3u = dir.Write("list.m3u", "#EXTM3U\n#EXTINF:1,a\nsub\\a.mp3\n");
    const Json::Value playlist = RunProbeJson(dir, {"playlist", m3u});
    EXPECT_EQ(playlist["format"].asString(), "m3u");
    ASSERT_EQ(playlist["paths"].size(), 1u);
    EXPECT_EQ(playlist["paths"][0].asString(), dir.File("sub/a.mp3"));

    RunProbeJson(dir, {"cue", dir.File("missing.cue")}, 1);
    RunProbeJson(dir, {"playlist", dir.File("missing.pls")}, 1);
}
