#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/settings/Settings.h"

// The record of the remembered account, before it is protected. 2048 bytes: random filler into
// which the user name, the user identifier and the token are placed, each in a 512-byte region of
// its own, at an offset chosen by the filler and with every byte masked by a filler byte further
// on; the last byte is the CRC-8 of the others.
//
// A string of 128 UTF-8 bytes or more does not fit its region. Its region then holds the length
// mark 255 (which an older reader takes as "no string" and skips), and the string itself follows
// the 2048 bytes in an extension: for each such string its index (0 user name, 1 user identifier,
// 2 token), its length as 4 bytes little-endian, and its bytes. The extension lies inside the
// protected form, so it is checked with the rest. Pure functions; any thread.

inline constexpr std::size_t kVerifyRecordSize = 2048;
// The longest string kept; a longer one is not remembered.
inline constexpr std::size_t kMaxVerifyStringSize = 16 * 1024;
// The longest record with its extension.
inline constexpr std::size_t kMaxVerifyRecordSize = kVerifyRecordSize + 3 * (5 + kMaxVerifyStringSize);

// Builds the record of the account over the given filler (kVerifyRecordSize random bytes).
// A string longer than kMaxVerifyStringSize is stored empty.
std::string EncodeVerifyRecord(const RememberedAccount& account, std::string filler);

// Reads the strings from a record. False when the record is shorter than 2048 bytes, its check
// byte does not match, or its extension is malformed; `account` is then unchanged. A string whose
// region holds no readable length keeps its value.
bool DecodeVerifyRecord(std::string_view record, RememberedAccount& account);

// Whether the bytes are a bare record (exactly 2048 bytes with a matching check byte): the form
// written before the record was protected.
bool IsBareVerifyRecord(std::string_view bytes);
