#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
        std::ofstream(path, std::ios::trunc) << R"({"a":1})";
        JsonFileReadAhead readAhead;
        ASSERT_TRUE(readAhead.Start(wide, kMaxJsonFileSize));
        readAhead.WaitForRead();
        c.change();
        Json::Value value(42);
        EXPECT_EQ(readAhead.Take(wide, value), c.taken);
        if (c.taken) {
            Json::Value expected;
            ASSERT_TRUE(LoadJsonFile(expected, wide));
            EXPECT_EQ(value, expected);
        } else {
            EXPECT_EQ(value, Json::Value(42)) << "a value not taken is left as it was";
        }
        UnregisterMemoryFile(wide);
    }
}

TEST(JsonFileReadAhead, WhatDoesNotLoadIsNotTaken) {
    TempDir dir;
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
        ASSERT_TRUE(readAhead.Start(wide, 16));
        Json::Value value(42);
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
    EXPECT_FALSE(readAhead.Start(u"", kMaxJsonFileSize));
}
