#pragma once

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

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
// Start, Take and Drop are for one thread; the reading thread touches only this object's own
// result and what the digest writes. The destructor waits for the reading thread.
class JsonFileReadAhead {
public:
    JsonFileReadAhead() = default;
    ~JsonFileReadAhead() { Drop(); }
    JsonFileReadAhead(const JsonFileReadAhead&) = delete;
    JsonFileReadAhead& operator=(const JsonFileReadAhead&) = delete;

    // Drops what an earlier start read, then starts reading `path` (at most `maxBytes`). When the
    // document parsed, `digest` (may be empty) runs over it on the reading thread, so that the
    // caller's own work on it is done there too: what the digest makes in its own storage, and
    // the document it leaves, are the caller's once Take gives true, and its to throw away
    // otherwise. False when no thread could be started; nothing is then pending.
    bool Start(std::u16string_view path, std::int64_t maxBytes,
               std::function<void(Json::Value&)> digest = {});

    // True when a start is pending for exactly `path`.
    bool IsPendingFor(std::u16string_view path) const { return pending_ && path == path_; }

    // Waits until the pending start has read and parsed its file; what it read stays pending.
    void WaitForRead() {
        if (thread_.joinable()) thread_.join();
    }

    // For a pending start of exactly `path`: waits for its reading and, when the document loaded
    // and the path still names the file it was read from, moves the document into `value` and gives
    // true. Any other case gives false with `value` untouched. A start of another path stays
    // pending; one of this path is over either way.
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

    std::thread thread_;
    bool pending_ = false;
    std::u16string path_;
    std::string nativePath_;
    std::int64_t maxBytes_ = 0;
    std::function<void(Json::Value&)> digest_;
    // Written by the reading thread only, read after it is joined.
    Json::Value document_;
    Identity identity_;
    bool loaded_ = false;
};
