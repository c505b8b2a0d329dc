#include "library/playlists/LocalListFile.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "core/json/JsonDocument.h"
#include "core/json/JsonFileReadAhead.h"
#include "core/json/JsonGetters.h"
#include "core/json/JsonNameText.h"
#include "core/text/TextConvert.h"
#include "library/lists/LocalList.h"
#include "library/lists/LocalTrackFileBytes.h"
#include "library/stores/DamagedFiles.h"

namespace {

// A JSON string as the document writer writes it with UTF-8 kept: quotes, backslashes and
// control characters escaped, every other byte as it is.
void AppendQuoted(std::string& out, std::u16string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string utf8 = WideToUtf8(text);
    out.push_back('"');
    // Runs of bytes that need no escape go in whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
        out.append(utf8, run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out.push_back(kHex[(c >> 4) & 0xF]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(utf8, run, utf8.size() - run);
    out.push_back('"');
}

void AppendText(std::string& out, const char* key, std::u16string_view text) {
    out += key;
    AppendQuoted(out, text);
}

// A path as JsonSetNameText writes it: once, or as shown and exactly under `bytesKey` when it
// names a file whose name is not UTF-8.
void AppendPath(std::string& out, const char* key, const char* bytesKey, std::u16string_view text) {
    if (!HoldsNameBytes(text)) {
        AppendText(out, key, text);
        return;
    }
    AppendText(out, key, NameTextShown(text));
    AppendText(out, bytesKey, NameTextExact(text));
}

void AppendNumber(std::string& out, const char* key, std::int64_t number) {
    out += key;
    out += std::to_string(number);
}

// LocalTrack::ToJson's object, its members in the document's (alphabetical) order.
void AppendTrack(std::string& out, const LocalTrack& track) {
    const std::uint32_t flags = track.tags.flags & ~static_cast<std::uint32_t>(TRACK_INFO_DURATION_QUEUED);
    AppendText(out, "{\"album\":", track.tags.album);
    AppendPath(out, ",\"album_pic\":", ",\"album_pic_bytes\":", track.albumPicture);
    AppendText(out, ",\"artist\":", track.tags.artist);
    AppendPath(out, ",\"artist_pic\":", ",\"artist_pic_bytes\":", track.artistPicture);
    AppendNumber(out, ",\"begin\":", track.beginMs);
    AppendNumber(out, ",\"duration\":", track.tags.durationMs);
    AppendNumber(out, ",\"end\":", track.endMs);
    AppendPath(out, ",\"filename\":", ",\"filename_bytes\":", track.fileName);
    AppendNumber(out, ",\"flag\":", flags);
    AppendPath(out, ",\"lyric\":", ",\"lyric_bytes\":", track.lyric);
    if (track.lyricUnlinked) out += kLyricUnlinkedMember;
    AppendPath(out, ",\"package\":", ",\"package_bytes\":", track.package);
    AppendText(out, ",\"title\":", track.tags.title);
    AppendNumber(out, ",\"track_index\":", track.tags.trackNumber);
    AppendNumber(out, ",\"track_total\":", track.tags.trackTotal);
    out.push_back('}');
}

// The document's "focus", when readable, marks that entry as the current one. The caller holds the
// list's lock.
void MarkFocus(LocalList& list, const Json::Value& document) {
    std::int32_t focus = -1;
    if (JsonGetInt(JsonMember(document, "focus"), focus)) list.MarkFocused(focus);
}

// FillLocalListFromJson over `tracks`, the document's "tracks" member. When the document is the
// caller's to spend (a non-const member), each track object is emptied as soon as it is read, while
// its memory is still in the cache: the same frees as the document's destructor would make later,
// without walking a cold tree of some megabytes for them.
template <typename Tracks>
int FillEntries(LocalList& list, Tracks& tracks, const Json::Value& document, bool* complete) {
    bool whole = tracks.isArray();
    int first = -1;
    ByteLockGuard guard(list.Lock());
    // A list read from a file alone is that file, within its byte cap already: every entry is taken,
    // even where the list's own bound for adds (each entry at its widest) would stop short of it.
    // Entries read into a list that holds some already are added as any others.
    const bool alone = list.Size() == 0;
    if (tracks.isArray()) {
        int taken = 0;
        for (auto& object : tracks) {
            if (taken == kMaxLocalListEntries) {
                whole = false;
                break;
            }
            ++taken;
            LocalTrack track;
            track.FromJson(object);
            if constexpr (!std::is_const_v<Tracks>) object = Json::Value();
            if (!(alone ? list.PushBackLoaded(track) : list.PushBack(track))) {
                whole = false;
                break;
            }
            if (first < 0) first = list.Size() - 1;
        }
    }
    MarkFocus(list, document);
    if (complete) *complete = whole;
    return first;
}

// The entries of a document's "tracks" made while the list file is read ahead: each track object is
// made into its entry and spent there, as FillEntries does, on the reading thread or the one that
// takes the file. `whole` is FillEntries' own test of the array: there is one, with at most
// kMaxLocalListEntries objects.
struct MadeEntries {
    std::vector<std::unique_ptr<LocalTrack>> tracks;
    bool whole = false;
};

JsonFileReadAhead::ArrayWork EntryWork(MadeEntries& made) {
    JsonFileReadAhead::ArrayWork work;
    work.member = "tracks";
    work.maxSplitElements = kMaxLocalListEntries;
    work.begin = [&made](std::size_t count) {
        made.whole = count <= static_cast<std::size_t>(kMaxLocalListEntries);
        made.tracks.resize(std::min<std::size_t>(count, kMaxLocalListEntries));
    };
    // Each index comes once, so each slot has one writer.
    work.element = [&made](std::size_t index, Json::Value& object) {
        if (index >= made.tracks.size()) return;
        auto track = std::make_unique<LocalTrack>();
        track->FromJson(object);
        object = Json::Value();
        made.tracks[index] = std::move(track);
    };
    return work;
}

// FillEntries over entries made ahead: they are taken over, not copied, into a list read alone.
int FillMadeEntries(LocalList& list, MadeEntries& made, const Json::Value& document, bool* complete) {
    bool whole = made.whole;
    int first = -1;
    ByteLockGuard guard(list.Lock());
    const bool alone = list.Size() == 0;
    for (std::unique_ptr<LocalTrack>& track : made.tracks) {
        if (!track || !(alone ? list.PushBackLoaded(std::move(track)) : list.PushBack(*track))) {
            whole = false;
            break;
        }
        if (first < 0) first = list.Size() - 1;
    }
    MarkFocus(list, document);
    if (complete) *complete = whole;
    return first;
}

// The one list file read ahead, with the lock every use of it takes. `made` is written by the
// reading thread while a read-ahead is pending (and by the taking thread during the take, for the
// entries it helps with) and read only once it is taken or dropped. A run that ends before its
// services start leaves one pending: the reading thread is waited for before `made` goes.
struct ReadAhead {
    ~ReadAhead() { file.Drop(); }
    std::mutex lock;
    JsonFileReadAhead file;
    MadeEntries made;
};

ReadAhead& TheReadAhead() {
    static ReadAhead readAhead;
    return readAhead;
}

bool TakeReadAhead(std::u16string_view path, Json::Value& document, MadeEntries& made) {
    ReadAhead& readAhead = TheReadAhead();
    std::lock_guard<std::mutex> guard(readAhead.lock);
    if (!readAhead.file.IsPendingFor(path)) return false;
    const bool taken = readAhead.file.Take(path, document);
    if (taken) made = std::move(readAhead.made);
    readAhead.made = MadeEntries();
    return taken;
}

}  // namespace

void ReadLocalListFileAhead(std::u16string_view path) {
    ReadAhead& readAhead = TheReadAhead();
    std::lock_guard<std::mutex> guard(readAhead.lock);
    readAhead.file.Drop();
    readAhead.made = MadeEntries();
    readAhead.file.Start(path, kMaxLocalListFileBytes, EntryWork(readAhead.made));
}

void DropLocalListFileReadAhead() {
    ReadAhead& readAhead = TheReadAhead();
    std::lock_guard<std::mutex> guard(readAhead.lock);
    readAhead.file.Drop();
    readAhead.made = MadeEntries();
}

int FillLocalListFromJson(LocalList& list, const Json::Value& document, bool* complete) {
    return FillEntries(list, JsonMember(document, "tracks"), document, complete);
}

int ReadLocalListFile(LocalList& list, std::u16string_view path) {
    list.SetPath(path);
    Json::Value document;
    MadeEntries made;
    if (TakeReadAhead(path, document, made)) {
        bool complete = false;
        const int first = FillMadeEntries(list, made, document, &complete);
        if (!complete) SetAsideDamagedFile(path);
        return first;
    }
    if (!LoadJsonFile(document, path, kMaxLocalListFileBytes)) {
        if (HasFileContent(path)) SetAsideDamagedFile(path);
        return -1;
    }
    bool complete = false;
    // The document is this reader's own: its track objects are spent as they are read.
    Json::Value* tracks = document.isObject() && document.isMember("tracks") ? &document["tracks"] : nullptr;
    const int first = tracks ? FillEntries(list, *tracks, document, &complete)
                             : FillLocalListFromJson(list, document, &complete);
    if (!complete) SetAsideDamagedFile(path);
    return first;
}

Json::Value LocalListToJson(const LocalList& list) {
    Json::Value document(Json::objectValue);
    Json::Value& tracks = document["tracks"];
    tracks = Json::Value(Json::arrayValue);
    for (int i = 0; i < list.Size(); ++i) list.GetAtUnlocked(i).ToJson(tracks.append(Json::Value()));
    document["focus"] = Json::Value(list.FirstFocusedIndex());
    return document;
}

std::string LocalListToText(const LocalList& list) {
    std::string out;
    out.reserve(static_cast<std::size_t>(list.FileBytesUnlocked() / 2) + 64);
    AppendNumber(out, "{\"focus\":", list.FirstFocusedIndex());
    out += ",\"tracks\":[";
    for (int i = 0; i < list.Size(); ++i) {
        if (i > 0) out.push_back(',');
        AppendTrack(out, list.GetAtUnlocked(i));
    }
    out += "]}\n";
    return out;
}
