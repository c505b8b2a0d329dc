// AddAudioFile: one audio file (or archive member) becomes an entry, or the tracks of the cue
// sheet its tags embed.

#include <atomic>
#include <string>

#include "core/io/FileSource.h"
#include "core/io/InputStream.h"
#include "core/io/MemoryFileRegistry.h"
#include "core/text/TextConvert.h"
#include "core/util/PathParts.h"
#include "library/cue/CueEntries.h"
#include "library/cue/CueMediaLink.h"
#include "library/filling/CueCaptureSink.h"
#include "library/filling/ListFilling.h"
#include "library/lists/LocalList.h"
#include "library/tags/ReadTags.h"

namespace {

// Embedded sheets are read through a memory file of a name no other use shares (two workers may
// read sheets at once) and that does not end in ".cue", so its FILE lines do not matter.
std::u16string NextEmbeddedSheetName() {
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t n = counter.fetch_add(1) + 1;
    std::u16string name = u"KELVARO.CORE.CUE#";
    for (char c : std::to_string(n)) name.push_back(static_cast<char16_t>(c));
    return name;
}

// Removes the memory file again on every way out.
class RegisteredSheet {
public:
    RegisteredSheet(std::u16string name, const void* data, int size) : name_(std::move(name)) {
        registered_ = RegisterMemoryFile(name_, data, size);
    }
    ~RegisteredSheet() {
        if (registered_) UnregisterMemoryFile(name_);
    }
    RegisteredSheet(const RegisteredSheet&) = delete;
    RegisteredSheet& operator=(const RegisteredSheet&) = delete;
    bool IsRegistered() const { return registered_; }
    const std::u16string& Name() const { return name_; }

private:
    std::u16string name_;
    bool registered_ = false;
};

bool IsUrl(std::u16string_view path) { return path.find(u"://") != std::u16string_view::npos; }

std::unique_ptr<InputStream> OpenForTags(std::u16string_view path, std::u16string_view package) {
    if (package.empty()) {
        auto file = std::make_unique<FileSource>();
        if (!file->Open(path)) return nullptr;
        return file;
    }
    return CueOpenMember(package, path);
}

}  // namespace

int AddAudioFile(LocalList& list, std::u16string_view path, std::u16string_view package) {
    // 1.
    if (path.empty()) return -1;
    LocalTrack entry;
    entry.fileName = std::u16string(path);
    entry.package = std::u16string(package);
    entry.MakePathAbsolute();
    // 2.
    {
        ByteLockGuard guard(list.Lock());
        const int found = list.FindFileUnlocked(entry.fileName, entry.package);
        if (found >= 0) return found;
    }
    // 3.
    CueCaptureSink sink;
    if (!IsUrl(entry.fileName) || !entry.package.empty()) {
        ReadTags(entry.fileName, entry.package, &entry.tags, &sink, OpenForTags);
    }
    // 4. A sheet that gives no track leaves the file to be added whole.
    if (sink.HasSheet()) {
        RegisteredSheet sheet(NextEmbeddedSheetName(), sink.Data(), sink.Size());
        if (sheet.IsRegistered()) {
            const int first = AddCueSheet(list, entry.package, entry.fileName, sheet.Name());
            if (first >= 0) return first;
        }
    }
    // 5. Names shown as the user knows them: one that is not UTF-8 in the legacy code page.
    if (entry.tags.title.empty()) {
        entry.tags.title = NameForDisplay(GetFileTitle(entry.fileName));
        if (entry.tags.album.empty()) entry.tags.album = NameForDisplay(GetParentFolderName(entry.fileName));
    }
    return list.Add(entry, true);
}
