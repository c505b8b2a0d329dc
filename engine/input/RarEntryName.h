#pragma once

#include <string>
#include <vector>

#include "engine/input/RarNameTable.h"

struct archive_entry;

// libarchive hands a RAR name's Unicode form (and every RAR 5 name) over through the locale's
// encoding and drops the name when the locale cannot hold it: in the C locale every such name
// that is not ASCII. While one lives, the thread that made it reads in a UTF-8 locale where the
// process's locale is none (the program's own always is; a tool's or a test's need not be); make
// it before the archive is opened and keep it while headers are read.
class RarNameLocale {
public:
    RarNameLocale();
    ~RarNameLocale();
    RarNameLocale(const RarNameLocale&) = delete;
    RarNameLocale& operator=(const RarNameLocale&) = delete;

private:
    void* made_ = nullptr;      // the UTF-8 locale this made, when it made one
    void* previous_ = nullptr;  // the thread's locale before
};

// A RAR member's name as the program names it. A name the archive stored without its Unicode form
// (`names`) is read by the host that wrote it, as ZIP names are: DOS, OS/2 and Windows in the
// legacy code page when its bytes are valid there (GBK on a Chinese system; many such names pass
// as UTF-8 by chance, 小小 as "СС"), else as UTF-8 when they are; Unix, macOS and BeOS as UTF-8
// when they are, else in the legacy code page. Any other name is libarchive's wide form where it
// could decode one (Unicode and RAR 5 names), else the stored bytes as UTF-8 when they are, else
// in the legacy code page. The member reader looks members up by this name and the list filling
// lists them by it, so every listed name opens again. Empty when there is none.
//
// `earlier`, when given, receives the readings earlier versions gave the name where they differ
// from it (UTF-8 when it is valid UTF-8, else the legacy code page), so that lists saved then
// still name their members.
std::u16string RarEntryName(struct archive_entry* entry, const RarNameTable& names,
                            std::vector<std::u16string>* earlier = nullptr);
