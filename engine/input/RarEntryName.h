#pragma once

#include <string>

struct archive_entry;

// A RAR member's name as the program names it: libarchive's wide form where it could decode one
// (Unicode names, or names in the locale's encoding), else the stored bytes as UTF-8 when they
// are, else in the legacy code page. The member reader looks members up by this name and the
// list filling lists them by it, so every listed name opens again. Empty when there is none.
std::u16string RarEntryName(struct archive_entry* entry);
