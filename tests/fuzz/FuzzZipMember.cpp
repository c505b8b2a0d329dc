// Bytes as an archive (ZIP when they start with "PK", else RAR): every ZIP entry is listed, and
// the first member (a ZIP's first entry, a RAR's "a.wav") is opened through LocalStream and read
// to its end, which runs the size checks, the background extraction and the damage handling.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/io/MemoryFileRegistry.h"
#include "engine/input/LocalStream.h"
#include "engine/input/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char16_t kPackage[] = u"fuzz:archive";
    if (!RegisterMemoryFile(kPackage, data, static_cast<std::int64_t>(size))) return 0;

    std::u16string member = u"a.wav";
    if (ZipArchivePtr archive = ZipOpen(kPackage)) {
        ZipEntry entry;
        ZipGetEntry(archive.get(), entry, -1);
        const std::int32_t count = entry.index;
        for (std::int32_t i = 0; i < count && i < 64; ++i) {
            if (ZipGetEntry(archive.get(), entry, i) != kZipOk) break;
            if (entry.name.size() > kZipMaxNameUnits) __builtin_trap();
            if (i == 0) member = entry.name;
        }
    }
    {
        LocalStream stream;
        if (stream.Open(member, kPackage)) {
            const std::int64_t claimed = stream.GetSize();
            std::vector<std::uint8_t> buffer(65536);
            std::int64_t total = 0;
            for (;;) {
                const std::int64_t got = stream.Read(buffer.data(), 65536);
                if (got <= 0) break;
                total += got;
            }
            if (total > claimed) __builtin_trap();
        }
    }
    UnregisterMemoryFile(kPackage);
    return 0;
}
