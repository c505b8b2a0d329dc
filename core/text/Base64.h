#pragma once

#include <string>
#include <string_view>

// Standard Base64 (RFC 4648 alphabet, "=" padding). Pure functions; any thread.

std::string Base64Encode(std::string_view bytes);

// Strict decoding: the length must be a multiple of 4, only the alphabet and trailing padding are
// taken, and the unused bits of the last character must be 0 (so each text has one decoding).
// False, with `bytes` emptied, for anything else (an empty text decodes to no bytes).
bool Base64Decode(std::string_view text, std::string& bytes);
