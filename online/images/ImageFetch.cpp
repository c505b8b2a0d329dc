#include "online/images/ImageFetch.h"

#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/io/NativePath.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "core/util/ByteLock.h"
#include "core/util/FileOps.h"
#include "core/util/Log.h"
#include "gui/image/ImageFileType.h"
#include "online/http/DownloadDoneCallback.h"
#include "online/http/HttpLayer.h"
#include "online/http/HttpRequest.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Thread.h"

namespace {

// A picture larger than this is no cover or photo: the transfer is refused.
constexpr std::int64_t kMaxImageBytes = 16 * 1024 * 1024;

struct ImageRequest {
    std::u16string id;
    std::vector<DownloadDoneCallback*> callbacks;

    void AddCallback(DownloadDoneCallback* callback) {
        if (callback && std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
            callbacks.push_back(callback);
    }
};

struct FetchState {
    ByteLock lock;
    std::deque<ImageRequest> queue;        // newest at the front
    ImageRequest current;                  // the request being fetched (empty id: none)
    std::deque<std::u16string> requested;  // newest at the back
    bool running = false;
    platform::Thread thread;
};

FetchState& State() {
    static FetchState state;
    return state;
}

std::atomic<bool> gHeld{false};
std::atomic<std::uint32_t> gPauseMs{kImageFetchPauseMs};

// The picture file of a service identifier; false for one not of the service's form or without
// a data folder.
bool ImagePath(std::u16string_view id, std::u16string& path) {
    if (!GetImageCacheFolder(path) || !AppendServiceId(path, id)) return false;
    path += u".image";
    return true;
}

bool IsRegularFile(std::u16string_view path) {
    std::string native;
    std::error_code error;
    return ToNativePath(path, native) && std::filesystem::is_regular_file(native, error);
}

// A name beside the picture that no identifier's picture can have (identifiers hold no "."), so
// that a half-written or unchecked download is never taken for the picture, and that the purge
// still trims should the program end in between.
std::u16string PartPath(std::u16string_view path) {
    static std::atomic<std::uint64_t> counter{0};
    std::u16string part(path.substr(0, path.size() - 6));  // without ".image"
    part += u'.';
    part += Utf8ToWide(std::to_string(counter.fetch_add(1) + 1));
    part += u".part.image";
    return part;
}

bool RenameFile(std::u16string_view from, std::u16string_view to) {
    std::string a, b;
    std::error_code error;
    if (!ToNativePath(from, a) || !ToNativePath(to, b)) return false;
    std::filesystem::rename(a, b, error);
    return !error;
}

// Downloads the picture into place; true when it was whole and is a picture.
bool DownloadPicture(const std::string& url, std::u16string_view id) {
    std::u16string path;
    if (url.empty() || !ImagePath(id, path)) return false;
    const std::u16string part = PartPath(path);
    HttpRequest request;
    request.maxBodyBytes = kMaxImageBytes;
    // A failed transfer leaves nothing behind.
    if (!request.HttpDownloadToFile(url, part)) return false;
    // An error answer is no picture even when its body is one (a server's "not found" image).
    const bool success = request.responseCode >= 200 && request.responseCode < 300;
    if (success && GetImageFileType(part) != ImageFileType::Unknown && RenameFile(part, path)) return true;
    LogLine("the picture of %s is no picture and is not kept", WideToUtf8(id).c_str());
    DeleteFileForced(part);
    return false;
}

void TellPictureReady(const std::vector<DownloadDoneCallback*>& callbacks) {
    for (DownloadDoneCallback* callback : callbacks) callback->OnDownloadDone(0);
    platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_IMAGE_READY, 0);
}

// The service's address of the picture: "h", else "m"; empty when there is no good answer.
std::string AskPictureAddress(std::u16string_view id) {
    std::string url;
    if (!BuildIdKindUrl(id, "get_images", url)) return {};
    HttpRequest request;
    std::vector<std::uint8_t> body;
    if (!HttpGetToMemory(request, url, body)) return {};
    Json::Value answer;
    if (ParseApiAnswer(body, answer) != 0) return {};
    for (const char* key : {"h", "m"}) {
        const Json::Value& value = answer[key];
        if (value.isString() && !value.asString().empty()) return value.asString();
    }
    return {};
}

// Sleeps the pause in short steps, so that the service stop is not kept waiting (counted in
// steps rather than read off the clock, which tests may hold still).
void Pause() {
    constexpr std::uint32_t kStepMs = 20;
    for (std::uint32_t slept = 0; slept < gPauseMs.load() && AreServicesRunning(); slept += kStepMs)
        platform::SleepMs(kStepMs);
}

void RunFetchWorker() {
    FetchState& s = State();
    for (;;) {
        while (gHeld.load() && AreServicesRunning()) platform::SleepMs(1);
        // 1. The newest request, or the end (decided and recorded under one lock).
        std::u16string id;
        {
            ByteLockGuard guard(s.lock);
            if (s.queue.empty() || !AreServicesRunning()) {
                s.running = false;
                return;
            }
            s.current = std::move(s.queue.front());
            s.queue.pop_front();
            id = s.current.id;
        }
        // 2-3. Callbacks that join while the transfer runs are taken with the rest once the
        // picture is in place (a later asker then finds the file itself).
        const bool kept = DownloadPicture(AskPictureAddress(id), id);
        std::vector<DownloadDoneCallback*> callbacks;
        {
            ByteLockGuard guard(s.lock);
            callbacks = std::move(s.current.callbacks);
            s.current = ImageRequest();
        }
        if (kept) TellPictureReady(callbacks);
        // 4.
        Pause();
    }
}

// Caller holds the lock.
ImageRequest* FindQueued(FetchState& s, std::u16string_view id) {
    for (ImageRequest& request : s.queue)
        if (request.id == id) return &request;
    return s.current.id == id ? &s.current : nullptr;
}

}  // namespace

bool GetImageFile(std::u16string_view id, DownloadDoneCallback* callback, std::u16string& path) {
    path.clear();
    std::u16string file;
    if (!IsServiceIdForm(id) || !ImagePath(id, file)) return false;
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    // Under the lock: the worker renames a picture into place before it takes the callbacks, so
    // an asker that misses the file here joins a request that still calls it.
    if (IsRegularFile(file)) {
        path = std::move(file);
        return true;
    }
    if (!AreServicesRunning()) return false;
    if (std::find(s.requested.begin(), s.requested.end(), id) != s.requested.end()) {
        if (ImageRequest* request = FindQueued(s, id)) request->AddCallback(callback);
        return false;
    }
    s.requested.emplace_back(id);
    while (s.requested.size() > kMaxRequestedImages) s.requested.pop_front();
    ImageRequest request;
    request.id = std::u16string(id);
    request.AddCallback(callback);
    s.queue.push_front(std::move(request));
    if (!s.running) {
        // A worker that has decided to end may still be returning: it touches nothing any more.
        s.thread.Join();
        s.running = s.thread.Start(RunFetchWorker, platform::ThreadPriority::Idle);
    }
    return false;
}

bool SaveImageFromUrl(const std::string& url, std::u16string_view id, DownloadDoneCallback* callback) {
    if (!DownloadPicture(url, id)) return false;
    std::vector<DownloadDoneCallback*> callbacks;
    if (callback) callbacks.push_back(callback);
    TellPictureReady(callbacks);
    return true;
}

bool IsImageFetchRunning() {
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    return s.running;
}

void JoinImageFetch() {
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    if (!s.running) s.thread.Join();
}

void HoldImageFetchForTesting(bool hold) { gHeld.store(hold); }

void SetImageFetchPauseForTesting(std::uint32_t ms) { gPauseMs.store(ms); }

std::vector<std::u16string> QueuedImageIdsForTesting() {
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    std::vector<std::u16string> ids;
    for (const ImageRequest& request : s.queue) ids.push_back(request.id);
    return ids;
}

void ForgetImageRequestsForTesting() {
    FetchState& s = State();
    ByteLockGuard guard(s.lock);
    s.queue.clear();
    s.requested.clear();
}
