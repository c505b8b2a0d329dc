#pragma once

#include <string>
#include <string_view>
#include <vector>

// The member names of a ZIP ("PK" at its start, through the engine's minizip archive) or RAR
// archive (through libarchive, in list mode: every header read, its data skipped), decoded as the
// engine's member readers decode them, so every name found opens again. The archive is read
// through FileSource. False when it cannot be opened or its directory is damaged before any name
// was read. Any thread; keeps no state.
bool ListArchiveMemberNames(std::u16string_view archive, std::vector<std::u16string>& names);
