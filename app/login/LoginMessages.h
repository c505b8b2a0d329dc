#pragma once

#include <cstdint>

// The message the login window shows for an outcome code (LoginWorker.h); null for the codes
// that show none (0, -1, -2 and any unknown one). Pure.
const char16_t* LoginMessageText(std::int32_t code);
