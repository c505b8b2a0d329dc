/*
 * Moves the remembered account between memory and its file. Reading bounds the size, loads the
 * whole file, removes the protection unless the bytes are already a bare record, and then decodes;
 * writing encodes over fresh random filler, seals the result and saves it atomically. The account
 * changes only when the result is Read.
 */
#include "core/settings/VerifyFile.h"

#include "core/io/AtomicFile.h"
#include "core/io/FileSource.h"
#include "core/settings/VerifyRecord.h"
#include "platform/SecretProtection.h"

namespace {

constexpr std::int64_t kMaxVerifyFileSize = static_cast<std::int64_t>(kMaxVerifyRecordSize + platform::kSealedOverhead);

}  // namespace

VerifyReadResult ReadVerifyFile(std::u16string_view path, RememberedAccount& account) {
    FileSource source;
    if (!source.Open(path)) return VerifyReadResult::Missing;
    const std::int64_t size = source.GetSize();
    // The size is checked before the buffer is allocated, so an oversized file costs no memory; an
    // empty file counts as Refused, not Missing.
    if (size <= 0 || size > kMaxVerifyFileSize) return VerifyReadResult::Refused;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (source.ReadFully(bytes.data(), size) != size) return VerifyReadResult::Refused;
    source.Close();

    if (IsBareVerifyRecord(bytes)) {
        return DecodeVerifyRecord(bytes, account) ? VerifyReadResult::Read : VerifyReadResult::Refused;
    }
    std::string record;
    switch (platform::UnprotectSecret(bytes, record)) {
        case platform::UnprotectResult::Ok:
            break;
        case platform::UnprotectResult::KeyUnavailable:
            // Kept apart from Refused because SaveSettings then leaves the file alone while the
            // account is empty.
            return VerifyReadResult::KeyUnavailable;
        default:
            return VerifyReadResult::Refused;
    }
    return DecodeVerifyRecord(record, account) ? VerifyReadResult::Read : VerifyReadResult::Refused;
}

bool WriteVerifyFile(std::u16string_view path, const RememberedAccount& account) {
    std::string filler(kVerifyRecordSize, '\0');
    platform::RandomBytes(filler.data(), filler.size());
    std::string sealed;
    if (!platform::ProtectSecret(EncodeVerifyRecord(account, std::move(filler)), sealed)) return false;
    return SaveFileAtomically(path, sealed, FileAccess::Private);
}
