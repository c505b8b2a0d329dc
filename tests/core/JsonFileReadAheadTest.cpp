/*
 * Tests reading and parsing a JSON file on a second thread before the caller needs it. Start
 * begins the read for one path, and Take hands over the document or returns false, upon which the
 * caller's value is unchanged. An optional ArrayWork receives the elements of one array member one
 * at a time, from the reading thread or from the thread inside Take. State that its callbacks
 * capture by reference therefore has to outlive the read-ahead object.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/io/MemoryFileRegistry.h"
#include "core/json/JsonDocument.h"
#include "core/json/JsonFileReadAhead.h"
#include "core/text/TextConvert.h"
#include "tests/support/TempDir.h"

// A file read ahead is given to the caller only while the path still names the very file that was
// read; anything else is left for the caller to read itself.
TEST(JsonFileReadAhead, GivesTheDocumentOnlyWhileThePathNamesTheFileItRead) {
    TempDir dir;
    const std::string path = dir.File("a.json");
    const std::u16string wide = Utf8ToWide(path);
    static const char kMemory[] = R"({"a":3})";
    struct Case {
        const char* name;
        // Runs between the finished read and the take.
        std::function<void()> change;
        bool taken;
    } cases[] = {
        {"unchanged", [] {}, true},
        {"replaced by an atomic save",
         [&] {
             Json::Value other(Json::objectValue);
             other["a"] = 2;
             ASSERT_TRUE(SaveJsonFile(other, wide));
         },
         false},
        {"rewritten in place", [&] { std::ofstream(path, std::ios::trunc) << R"({"a":22})"; }, false},
        {"removed", [&] { std::filesystem::remove(path); }, false},
        {"a memory file registered at the path",
         [&] { ASSERT_TRUE(RegisterMemoryFile(wide, kMemory, sizeof kMemory - 1)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the file anew, since the one before may have replaced or removed it.
        // These 7 bytes become 8 in the case that rewrites in place, so the size changes even if
        // the file time does not.
        std::ofstream(path, std::ios::trunc) << R"({"a":1})";
        JsonFileReadAhead readAhead;
        ASSERT_TRUE(readAhead.Start(wide, kMaxJsonFileSize));
        // Without this wait the change could come before the read. The new content would then be
        // what was read, and a take that should fail could succeed.
        readAhead.WaitForRead();
        c.change();
        Json::Value value(42);
        EXPECT_EQ(readAhead.Take(wide, value), c.taken);
        if (c.taken) {
            Json::Value expected;
            // The ordinary load is the measure: reading ahead must not give a different document.
            ASSERT_TRUE(LoadJsonFile(expected, wide));
            EXPECT_EQ(value, expected);
        } else {
            EXPECT_EQ(value, Json::Value(42)) << "a value not taken is left as it was";
        }
        // Only the last case registers a name, so the result is not checked.
        UnregisterMemoryFile(wide);
    }
}

TEST(JsonFileReadAhead, WhatDoesNotLoadIsNotTaken) {
    TempDir dir;
    // Made before the loop because a case with null bytes writes nothing itself.
    std::filesystem::create_directory(dir.File("folder.json"));
    struct Case {
        const char* name;
        std::string file;
        const char* bytes;  // nullptr: nothing written
    } cases[] = {
        {"missing", "missing.json", nullptr},
        {"empty", "empty.json", ""},
        {"no object", "array.json", "[1, 2]"},
        {"broken", "broken.json", R"({"a": )"},
        {"larger than the cap", "large.json", R"({"a":"0123456789"})"},
        {"a folder", "folder.json", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) dir.Write(c.file, c.bytes);
        const std::u16string wide = Utf8ToWide(dir.File(c.file));
        JsonFileReadAhead readAhead;
        // Start succeeds even for a missing file or a folder; the failure only shows in Take. The
        // cap of 16 bytes matters for one case alone, whose text has 18.
        ASSERT_TRUE(readAhead.Start(wide, 16));
        Json::Value value(42);
        // Take follows Start directly, with no wait for the read in between, and must still give
        // the final answer.
        EXPECT_FALSE(readAhead.Take(wide, value));
        EXPECT_EQ(value, Json::Value(42));
    }
}

TEST(JsonFileReadAhead, OnlyItsOwnPathTakesItOnceAndADropFreesIt) {
    TempDir dir;
    const std::u16string a = Utf8ToWide(dir.Write("a.json", R"({"a":1})"));
    const std::u16string b = Utf8ToWide(dir.Write("b.json", R"({"b":1})"));
    JsonFileReadAhead readAhead;
    ASSERT_TRUE(readAhead.Start(a, kMaxJsonFileSize));
    Json::Value value;
    EXPECT_FALSE(readAhead.Take(b, value));
    EXPECT_TRUE(readAhead.IsPendingFor(a)) << "another path's take leaves it pending";
    EXPECT_TRUE(readAhead.Take(a, value));
    EXPECT_TRUE(value.isMember("a"));
    EXPECT_FALSE(readAhead.Take(a, value)) << "taken once";

    ASSERT_TRUE(readAhead.Start(a, kMaxJsonFileSize));
    readAhead.Drop();
    EXPECT_FALSE(readAhead.IsPendingFor(a));
    EXPECT_FALSE(readAhead.Take(a, value));
    // A new start drops the last one.
    ASSERT_TRUE(readAhead.Start(a, kMaxJsonFileSize));
    ASSERT_TRUE(readAhead.Start(b, kMaxJsonFileSize));
    EXPECT_FALSE(readAhead.Take(a, value));
    EXPECT_TRUE(readAhead.Take(b, value));
    // An empty path is refused at once by Start, not later by Take.
    EXPECT_FALSE(readAhead.Start(u"", kMaxJsonFileSize));
}

namespace {

// What an ArrayWork was given: the count, and each element's compact text by index.
struct Collected {
    std::mutex lock;
    std::size_t count = 0;
    std::vector<std::string> elements;
};

// The callbacks keep a reference to collected, so it must live longer than the read-ahead that
// holds the work. The test declares it first, which means it is destroyed last.
JsonFileReadAhead::ArrayWork CollectInto(Collected& collected) {
    JsonFileReadAhead::ArrayWork work;
    work.member = "tracks";
    work.maxSplitElements = 1000;
    work.begin = [&collected](std::size_t count) {
        collected.count = count;
        // Every slot exists before the first element arrives, so elements can be stored by index
        // in whatever order they come. An index past the count makes at() throw.
        collected.elements.assign(count, "");
    };
    work.element = [&collected](std::size_t index, Json::Value& element) {
        collected.elements.at(index) = JsonToCompactText(element);
    };
    return work;
}

}  // namespace

// The elements of the array member go to the work, whether the text splits into them or is
// parsed whole, and the document keeps the member as an empty array; an element that does not
// parse leaves the file untaken.
TEST(JsonFileReadAhead, TheArraysElementsGoToTheWorkAndTheDocumentKeepsTheRest) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* text;
        bool taken;
        std::vector<std::string> elements;
    } cases[] = {
        {"split", R"({"focus":1,"tracks":[{"a":1},{"b":[2]}]})", true, {"{\"a\":1}\n", "{\"b\":[2]}\n"}},
        {"parsed whole: a comment", R"({"focus":1,/*c*/"tracks":[{"a":1},{"b":[2]}]})", true,
         {"{\"a\":1}\n", "{\"b\":[2]}\n"}},
        {"parsed whole: a number among the objects", R"({"focus":1,"tracks":[{"a":1},7]})", true, {"{\"a\":1}\n", "7\n"}},
        {"an element that does not parse", R"({"focus":1,"tracks":[{"a":1},{"b":tru}]})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = Utf8ToWide(dir.Write("list.json", c.text));
        Collected collected;
        JsonFileReadAhead readAhead;
        ASSERT_TRUE(readAhead.Start(path, kMaxJsonFileSize, CollectInto(collected)));
        Json::Value value(42);
        ASSERT_EQ(readAhead.Take(path, value), c.taken);
        // For a file not taken, only the caller's value is checked, not which elements had already
        // reached the work.
        if (!c.taken) {
            EXPECT_EQ(value, Json::Value(42));
            continue;
        }
        EXPECT_EQ(collected.elements, c.elements);
        EXPECT_EQ(value["focus"], Json::Value(1));
        EXPECT_EQ(value["tracks"], Json::Value(Json::arrayValue));
    }
}

// A take that finds elements still to do does them beside the reading thread rather than waiting:
// here the reading thread holds its first element until the taking thread has done one.
TEST(JsonFileReadAhead, ATakeParsesTheElementsLeftBesideTheReadingThread) {
    TempDir dir;
    std::string text = R"({"tracks":[)";
    // Each object holds its own index, as in {"i":0},{"i":1}, so a value can later be matched to
    // the slot it was stored in.
    for (int i = 0; i < 200; ++i) text += (i ? ",{\"i\":" : "{\"i\":") + std::to_string(i) + "}";
    text += "]}";
    const std::u16string path = Utf8ToWide(dir.Write("list.json", text));

    std::mutex lock;
    std::condition_variable changed;
    // The test's own thread is the one that calls Take; a callback on a different thread is
    // counted as the reader's.
    std::thread::id taker = std::this_thread::get_id();
    std::size_t byTaker = 0, byReader = 0;
    bool readerWaited = false, timedOut = false;
    std::vector<int> values(200, -1);
    JsonFileReadAhead::ArrayWork work;
    work.member = "tracks";
    work.maxSplitElements = 1000;
    work.element = [&](std::size_t index, Json::Value& element) {
        // Both threads come through here, so the lock covers the counters, the flags and the
        // values.
        std::unique_lock<std::mutex> guard(lock);
        values.at(index) = element["i"].asInt();
        if (std::this_thread::get_id() == taker) {
            ++byTaker;
            changed.notify_all();
            return;
        }
        ++byReader;
        if (!readerWaited) {
            readerWaited = true;
            // The wait releases the lock, which lets the taking thread in to do an element and
            // notify. If that thread has already done one, the predicate holds and the wait ends
            // at once. The 60 seconds turn a Take that merely waits for the reader into a failed
            // test instead of a hang.
            timedOut = !changed.wait_for(guard, std::chrono::seconds(60), [&] { return byTaker > 0; });
        }
    };
    // Declared after everything the callback refers to, so it is destroyed before any of that.
    JsonFileReadAhead readAhead;
    ASSERT_TRUE(readAhead.Start(path, kMaxJsonFileSize, std::move(work)));
    Json::Value value;
    ASSERT_TRUE(readAhead.Take(path, value));
    EXPECT_FALSE(timedOut) << "the take waited instead of helping";
    EXPECT_GT(byTaker, 0u);
    EXPECT_EQ(byTaker + byReader, 200u) << "each element once";
    // A slot still at -1 would be an element never handed over. Together with the total of 200
    // calls, a full match means that none was done twice.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(values[i], i);
}
