#include "online/lyrics/OnlineTrackLyrics.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "core/io/NativePath.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"
#include "core/util/FileOps.h"
#include "engine/player/NowPlaying.h"
#include "library/tracks/OnlineTrack.h"
#include "online/http/DownloadDoneCallback.h"
#include "online/http/HttpRequest.h"
#include "online/lyrics/LyricState.h"
#include "online/lyrics/LyricTextCheck.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

namespace {

struct LyricRequest {
    std::string url;
    std::u16string id;
    std::u16string path;
    DownloadDoneCallback* callback = nullptr;
};

struct ServiceLyricState {
    ByteLock lock;
    std::deque<LyricRequest> queue;  // newest first
    bool running = false;
    platform::Thread thread;
};

ServiceLyricState& State() {
    static ServiceLyricState state;
    return state;
}

// The cache path of an id of the service's form; false otherwise or without a cache folder.
bool CachePath(std::u16string_view id, std::u16string& path) {
    path.clear();
    if (!GetLyricCacheFolder(path) || !AppendServiceId(path, id)) {
        path.clear();
        return false;
    }
    path += u".lrc";
    return true;
}

bool FileExists(std::u16string_view path) {
    std::string native;
    struct stat st;
    return ToNativePath(path, native) && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Fills the now-playing lyrics once a download is in place, for the remembered track only.
class OnlineLyricCallback : public DownloadDoneCallback {
public:
    OnlineLyricCallback() { SetTarget(&GetLyricState()); }

    void OnDownloadDone(int result) override {
        if (result != 0) return;
        WithTarget<LyricState>([](LyricState& s) {
            std::u16string id, path;
            {
                ByteLockGuard guard(s.lock);
                id = s.onlineTargetId;
            }
            const NowPlaying now = NowPlayingSnapshot();
            if (id.empty() || now.track.track.id != id || !CachePath(id, path) || !FileExists(path)) return;
            // Read before the lyric lock is taken; shown only when the track is still the one.
            LyricDocument parsed;
            const bool read = ReadLyricFile(path, parsed);
            ByteLockGuard guard(s.lock);
            if (s.onlineTargetId != id) return;
            // The lyric arrives after the track opened: it ends with the duration known by then.
            std::int32_t durationMs = 0;
            {
                ByteLockGuard view(gNowPlayingLyrics.lock);
                durationMs = gNowPlayingLyrics.trackDuration;
            }
            ShowLyricText(gNowPlayingLyrics, read ? &parsed : nullptr,
                          durationMs > 0 ? durationMs : now.track.duration, 0);
        });
    }
};

void RunOnlineLyricWorker() {
    ServiceLyricState& s = State();
    for (;;) {
        LyricRequest request;
        {
            ByteLockGuard guard(s.lock);
            if (s.queue.empty() || !AreServicesRunning()) {
                s.running = false;
                return;
            }
            request = std::move(s.queue.front());
            s.queue.pop_front();
        }
        HttpRequest http;
        bool kept = http.HttpDownloadToFile(request.url, request.path);
        // An error page is no lyric, whatever the status: cached, it would stand for the track's
        // lyric for the run.
        if (kept && (http.responseCode < 200 || http.responseCode >= 300 || !ReadsAsLyricText(request.path))) {
            DeleteFileForced(request.path);
            kept = false;
        }
        if (kept && request.callback) request.callback->OnDownloadDone(0);
        PauseBetweenLyricRequests();
    }
}

}  // namespace

DownloadDoneCallback& GetOnlineLyricCallback() {
    static OnlineLyricCallback callback;
    return callback;
}

bool GetOnlineTrackLyricFile(const OnlineTrack& track, std::u16string& path, DownloadDoneCallback* callback) {
    path.clear();
    std::u16string id;
    if (!track.GetId(id) || GetServiceIdKind(id) != kIdKindTrack || !CachePath(id, path)) {
        path.clear();
        return false;
    }
    ServiceLyricState& s = State();
    ByteLockGuard guard(s.lock);
    if (FileExists(path)) return true;
    const bool queued =
        std::any_of(s.queue.begin(), s.queue.end(), [&id](const LyricRequest& r) { return r.id == id; });
    if (queued || track.lyricUrls.empty() || track.lyricUrls.front().empty()) return false;
    s.queue.push_front(LyricRequest{track.lyricUrls.front(), id, path, callback});
    if (!s.running) {
        // A worker that has decided to end may still be returning; it touches nothing any more.
        s.thread.Join();
        s.running = s.thread.Start(RunOnlineLyricWorker, platform::ThreadPriority::Idle);
    }
    return false;
}

void LoadOnlineTrackLyric(const OnlineTrack* track) {
    LyricState& s = GetLyricState();
    std::u16string id, path;
    {
        ByteLockGuard guard(s.lock);
        s.localTarget = false;
        s.onlineTargetId.clear();
        if (track) track->GetId(s.onlineTargetId);
        id = s.onlineTargetId;
        // The last track's lines go at once, whatever comes.
        gNowPlayingLyrics.Reset();
        if (!track || !GetOnlineTrackLyricFile(*track, path, &GetOnlineLyricCallback())) {
            SetNowPlayingLyricDuration(track ? track->duration : 0);
            return;
        }
    }
    // Read before the lyric lock is taken; shown only when no other track opened meanwhile.
    LyricDocument parsed;
    const bool read = ReadLyricFile(path, parsed);
    ByteLockGuard guard(s.lock);
    if (s.localTarget || s.onlineTargetId != id) return;
    // The service's duration (milliseconds) until the player's is known.
    ShowLyricText(gNowPlayingLyrics, read ? &parsed : nullptr, track->duration, 0);
}

bool IsOnlineLyricThreadRunning() {
    ServiceLyricState& s = State();
    ByteLockGuard guard(s.lock);
    return s.running;
}

void JoinOnlineLyricThread() {
    while (IsOnlineLyricThreadRunning()) platform::SleepMs(10);
    ServiceLyricState& s = State();
    ByteLockGuard guard(s.lock);
    s.thread.Join();
    s.queue.clear();
}

void PurgeOnlineLyricCache() {
    std::u16string cache;
    std::string folder;
    if (!GetLyricCacheFolder(cache) || !ToNativePath(cache, folder)) return;
    struct DirCloser {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return;
    // Collect first, delete after: removing entries while reading the folder may skip some.
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (::lstat((folder + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) doomed.push_back(name);
    }
    dir.reset();
    for (const std::string& name : doomed) DeleteFileForced(Utf8ToWide(folder + name));
}
