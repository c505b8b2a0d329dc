#pragma once

#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/json/JsonArraySplit.h"

// One JSON file read and parsed on a thread of its own while the caller does other work, for the
// caller to take later instead of reading the file itself: the start reads the largest list file
// this way while the windowing system comes up.
//
// What is taken is what LoadJsonFile would give for the same path and cap at the moment of the
// take: the file is read and parsed as LoadJsonFile does, and the take gives it only while the
// path still names that very file (same device, inode, size and modification time) and holds no
// registered memory file. Whatever does not match, or did not load, is dropped and the caller reads
// the file as usual, so a damaged file is found and handled there.
//
// With an ArrayWork, the elements of one array member of the root object go to the work instead
// of staying in the document (which keeps that member as an empty array). The elements are parsed
// one by one where the text allows it (SplitJsonArrayMember), and a take that finds them not all
// done parses and hands over the rest beside the reading thread instead of waiting for it.
//
// Start, Take and Drop are for one thread; the reading thread touches only this object's own
// result and what the work writes. The destructor waits for the reading thread.
class JsonFileReadAhead {
public:
    // What is done with the elements of the root object's array member `member`: `begin` with
    // their count, once, on the reading thread, when that member is an array; then `element` for
    // each element, with its index, the document of the element to spend as it likes, at most
    // once an index, on the reading thread or the taking one (both at once for different
    // indices). Neither runs for a file that does not load. What the work makes is the caller's
    // once Take gives true, and its to throw away otherwise.
    struct ArrayWork {
        std::string member;
        std::function<void(std::size_t count)> begin;
        std::function<void(std::size_t index, Json::Value& element)> element;
        // More elements than this are not parsed one by one: the whole text is, as without a split.
        std::size_t maxSplitElements = 0;
    };

    JsonFileReadAhead() = default;
    ~JsonFileReadAhead() { Drop(); }
    JsonFileReadAhead(const JsonFileReadAhead&) = delete;
    JsonFileReadAhead& operator=(const JsonFileReadAhead&) = delete;

    // Drops what an earlier start read, then starts reading `path` (at most `maxBytes`), the
    // elements of `work.member` going to `work` when it names one. False when no thread could be
    // started; nothing is then pending.
    bool Start(std::u16string_view path, std::int64_t maxBytes, ArrayWork work);
    bool Start(std::u16string_view path, std::int64_t maxBytes) { return Start(path, maxBytes, ArrayWork()); }

    // True when a start is pending for exactly `path`.
    bool IsPendingFor(std::u16string_view path) const { return pending_ && path == path_; }

    // Waits until the pending start has read and parsed its file; what it read stays pending.
    void WaitForRead() {
        if (thread_.joinable()) thread_.join();
    }

    // For a pending start of exactly `path`: finishes its reading, helping with the elements that
    // are left, and, when the document loaded and the path still names the file it was read from,
    // moves the document into `value` and gives true. Any other case gives false with `value`
    // untouched. A start of another path stays pending; one of this path is over either way.
    bool Take(std::u16string_view path, Json::Value& value);

    // Waits for the reading thread and frees what it read. Harmless when nothing is pending.
    void Drop();

private:
    // The file's identity when it was read, to tell a file replaced or rewritten since.
    struct Identity {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = -1, modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    static bool ReadIdentity(int fd, Identity& out);
    static bool PathIdentity(const std::string& path, Identity& out);
    void Read();
    // Reading thread: the document and its array's elements, parsed one by one where the text
    // splits (Split), otherwise whole.
    bool ParseText();
    bool Split();
    // Either thread, once the split is published: parses and hands over elements until none is
    // left (or one failed).
    void RunElements();
    // Reading thread: the split, or the end of the reading, may be looked at by the taking thread.
    void Publish(bool helpable);

    std::thread thread_;
    bool pending_ = false;
    std::u16string path_;
    std::string nativePath_;
    std::int64_t maxBytes_ = 0;
    ArrayWork work_;
    // Written by the reading thread only, read after it is joined.
    Json::Value document_;
    Identity identity_;
    bool loaded_ = false;
    // The text and its split, written by the reading thread before it publishes them and only
    // read after that, by both threads, until the reading thread is joined.
    std::string text_;
    JsonArraySplit split_;
    // Guarded by publishLock_: whether the reading thread has got as far as publishing, and
    // whether the split's elements are there to help with.
    std::mutex publishLock_;
    std::condition_variable published_;
    bool publishedFlag_ = false;
    bool helpable_ = false;
    // The next element to take, and whether one failed to parse (the document is then not loaded).
    std::atomic<std::size_t> nextElement_{0};
    std::atomic<bool> elementFailed_{false};
};
