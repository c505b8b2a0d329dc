#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/collections/ListRef.h"
#include "library/lists/OnlineList.h"
#include "tests/library/FakeService.h"
#include "tests/support/TempDir.h"

// What the fake player link was asked, in order ("play_local 3", "stop", "play_ref 6 12.radio -1").
struct PlaybackCalls {
    std::vector<std::string> calls;
    // The ref isLastPlayedList answers true for (kind and data).
    ListRef lastPlayed;
};
extern PlaybackCalls gPlaybackCalls;

// A small stand-in for the online list file format: {"id", "name", "tracks": [track objects], "focus"}.
// Built-in lists (".playlist" ids) lie in the local folder, others in the cache folder; a missing
// built-in list loads empty. Writes are counted.
struct FakeListFiles {
    static void Install();
    static int writes;
};

// A data folder of its own under a temporary folder, the fake service and player links, and an
// empty library before and after each test.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // root + "LOCAL/" and the like, UTF-8 and UTF-16.
    std::string LocalPath(const std::string& name) const { return root_ + "LOCAL/" + name; }
    std::u16string LocalPathW(const std::string& name) const;
    std::string SystemPath(const std::string& name) const { return root_ + "SYSTEM/" + name; }

    // Writes a file into the local folder.
    void WriteLocal(const std::string& name, const std::string& bytes) const;

    static ListRef Ref(std::uint8_t kind, const std::u16string& data, const std::u16string& name = u"n",
                       std::uint8_t sub = LIST_SUB_USER);

    TempDir temp_;
    std::string root_;
    FakeService service_;
};
