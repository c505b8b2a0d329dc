/*
 * Chooses an archive's reader from its leading bytes, not its extension, and returns it unopened:
 * the caller still has to call Open.
 */
#include "engine/input/ArchiveMemberReader.h"

#include "core/io/FileSource.h"
#include "engine/input/RarMemberReader.h"
#include "engine/input/ZipMemberReader.h"

std::unique_ptr<ArchiveMemberReader> MakeArchiveMemberReader(std::u16string_view package) {
    std::uint8_t magic[2] = {0, 0};
    {
        FileSource probe;
        if (!probe.Open(package)) return nullptr;
        probe.ReadFully(magic, 2);
    }
    if (magic[0] == 'P' && magic[1] == 'K') return std::make_unique<ZipMemberReader>();
    // No RAR signature is checked, so any other readable file, even an empty one, ends up here.
    return std::make_unique<RarMemberReader>();
}
