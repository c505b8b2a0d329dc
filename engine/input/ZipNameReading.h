#pragma once

#include <string>
#include <string_view>

// How the stored name of a ZIP member becomes the name it is listed and found by.
//
// A name with the UTF-8 flag is UTF-8. A name without it is in the encoding of the tool that
// wrote the archive: Info-ZIP and most Linux tools write UTF-8, Windows tools their code page
// (GBK on a Chinese system, read here as the legacy code page, GB18030). Many GBK names are also
// valid UTF-8 by chance (莫 is C4 AA, which UTF-8 reads as "Ī"), so validity alone does not
// decide:
// - an archive is written by one tool in one encoding: when any of its flagless names is not
//   UTF-8, all of them are the legacy code page;
// - else a name is UTF-8 unless its UTF-8 reading is no plausible text while the legacy reading
//   is common Chinese. UTF-8 holds Chinese, Japanese and Korean as three-byte sequences; a GBK
//   name that passes as UTF-8 turns into two-byte letters instead (Latin, Greek, Cyrillic,
//   Arabic), mixed, standing alone or as symbols, where real text has them in words.
// Pure functions; any thread.

// Decides the names of one archive. `anyFlaglessNonUtf8`: some flagless name of the archive is
// not valid UTF-8.
class ZipNameReading {
public:
    explicit ZipNameReading(bool anyFlaglessNonUtf8);

    // The decoded name (not yet cleaned). `otherReading`, when given, receives the reading the
    // name had before flagless names were judged this way (whole UTF-8 taken as UTF-8) or the one
    // before that (the legacy code page), whichever differs from the name; empty when both match
    // it. Lists saved then still name their members by it.
    std::u16string Read(std::string_view stored, bool utf8Flag, std::u16string* otherReading = nullptr) const;

private:
    bool legacyOnly_;       // every flagless name is the legacy code page
    bool chineseCodePage_;  // the legacy code page reads GB2312 as Chinese
};

// True when the flagless, valid UTF-8 name is read as UTF-8 (see above); `chineseCodePage`: the
// legacy code page is GB18030 or one of its subsets.
bool FlaglessNameIsUtf8(std::string_view stored, bool chineseCodePage);
