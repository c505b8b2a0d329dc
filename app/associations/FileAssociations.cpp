#include "app/associations/FileAssociations.h"

#include <array>
#include <string_view>
#include <vector>

#include "app/associations/AssociationStore.h"
#include "app/associations/FileTypeTable.h"

namespace {

// What the last read or change found. UI thread only.
std::array<bool, kFileTypeRows> gTypeState{};
std::array<bool, kFileTypeGroups> gGroupState{};

bool IsEmptyRow(int row) { return GetFileTypeRow(row).group == 0; }

std::vector<std::string_view> ExtensionsOfRow(int row) {
    const std::u16string_view key = GetFileTypeRow(row).key;
    std::vector<std::string_view> extensions;
    for (const ExtensionRow& extension : ExtensionRows())
        if (extension.key == key) extensions.push_back(extension.extension);
    return extensions;
}

// Reads the rows' state from the desktop's files, each file once.
void ReadRows(const std::vector<int>& rows) {
    std::vector<std::string_view> extensions;
    for (int row : rows)
        for (std::string_view extension : ExtensionsOfRow(row)) extensions.push_back(extension);
    const std::vector<bool> associated = AreExtensionsAssociated(extensions);
    std::size_t next = 0;
    for (int row : rows) {
        bool all = !IsEmptyRow(row);
        for (std::size_t n = ExtensionsOfRow(row).size(); n > 0; --n) all = associated[next++] && all;
        gTypeState[static_cast<std::size_t>(row)] = all;
    }
}

std::vector<int> AllRows() {
    std::vector<int> rows(kFileTypeRows);
    for (int row = 0; row < kFileTypeRows; ++row) rows[static_cast<std::size_t>(row)] = row;
    return rows;
}

void RecomputeGroupFlags() {
    gGroupState.fill(true);
    for (int row = 0; row < kFileTypeRows; ++row) {
        if (IsEmptyRow(row) || gTypeState[static_cast<std::size_t>(row)]) continue;
        gGroupState[0] = false;
        gGroupState[static_cast<std::size_t>(GetFileTypeRow(row).group)] = false;
    }
}

// Changes the rows' types on the desktop, then shows what the desktop holds afterwards (a write
// that failed leaves the rows as they were). Every row is read again: a type below one of the
// rows' (WMA below ASF) may open with the program through it.
void SetRows(const std::vector<int>& rows, bool on) {
    std::vector<std::string_view> extensions;
    for (int row : rows)
        for (std::string_view extension : ExtensionsOfRow(row)) extensions.push_back(extension);
    SetExtensionsAssociation(extensions, on);
    ReadRows(AllRows());
    RecomputeGroupFlags();
}

}  // namespace

bool IsTypeAssociated(int row) {
    if (row < 0 || row >= kFileTypeRows) return false;
    return gTypeState[static_cast<std::size_t>(row)];
}

bool IsGroupAssociated(int group) {
    if (group < 0 || group >= kFileTypeGroups) return false;
    return gGroupState[static_cast<std::size_t>(group)];
}

void ReadAssociationState() {
    BringAssociationsUpToDate();
    ReadRows(AllRows());
    RecomputeGroupFlags();
}

void ToggleTypeAssociation(int row) {
    if (row < 0 || row >= kFileTypeRows || IsEmptyRow(row)) return;
    SetRows({row}, !gTypeState[static_cast<std::size_t>(row)]);
}

void ToggleGroupAssociation(int group) {
    if (group < 0 || group >= kFileTypeGroups) return;
    const bool on = !gGroupState[static_cast<std::size_t>(group)];
    std::vector<int> rows;
    for (int row = 0; row < kFileTypeRows; ++row)
        if (!IsEmptyRow(row) && (group == 0 || GetFileTypeRow(row).group == group)) rows.push_back(row);
    SetRows(rows, on);
}
