#pragma once

// The audio and playlist types the program can be the desktop's handler of, and their state.
// UI thread only.

inline constexpr int kFileTypeRows = 29;
inline constexpr int kFileTypeGroups = 5;  // 0 all, 1 lossy, 2 lossless, 3 playlists, 4 auxiliary

// One row of the type grid; group 0 marks an empty row (a gap in the grid).
struct FileTypeRow {
    int group = 0;
    const char16_t* key = u"";          // "MP3"
    const char16_t* patterns = u"";     // "*.mp1; *.mp2; ..."
    const char16_t* description = u"";  // "MP3 音频文件"
};

// Row 0 to 28 (an empty row outside).
const FileTypeRow& GetFileTypeRow(int row);
// Whether every extension of the row's type is handled by the program now.
bool IsTypeAssociated(int row);
// Whether every non-empty type of the group is associated (group 0: of all groups).
bool IsGroupAssociated(int group);
// Reads the state of every type from the desktop's files, after bringing what the program wrote
// there up to date with what the user changed in the desktop meanwhile (see
// BringAssociationsUpToDate). At start and each time the options show the types.
void ReadAssociationState();
void ToggleTypeAssociation(int row);
void ToggleGroupAssociation(int group);
