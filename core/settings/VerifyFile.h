#pragma once

#include <string_view>

#include "core/settings/Settings.h"

// The file of the remembered account (SYSTEM/VERIFY): the record of VerifyRecord.h, protected for
// this user (platform/SecretProtection.h), saved whole with mode 0600. UI thread (the protection
// may ask the desktop's Secret Service once per run).

enum class VerifyReadResult {
    Read,            // the strings were taken
    Missing,         // no file
    Refused,         // damaged, of another size, failing its check: ignored
    KeyUnavailable,  // protected with a key that cannot be had in this run: ignored, but worth keeping
};

// Reads the file into `account`. A bare record (2048 bytes with a matching check byte, the form of
// earlier versions) is taken as it is; anything else must open with the protection and give a
// record with a matching check byte. A file larger than any protected record is refused without
// being read. Without a record the strings keep their values.
VerifyReadResult ReadVerifyFile(std::u16string_view path, RememberedAccount& account);

// Writes the account's record, protected. False (and the old file kept) when the protection or the
// save fails.
bool WriteVerifyFile(std::u16string_view path, const RememberedAccount& account);
