#include "app/associations/FileAssociations.h"

// Stand-ins until the file associations are part of the program.

const FileTypeRow& GetFileTypeRow(int) {
    static const FileTypeRow kEmpty;
    return kEmpty;
}
bool IsTypeAssociated(int) { return false; }
bool IsGroupAssociated(int) { return false; }
void ReadAssociationState() {}
void ToggleTypeAssociation(int) {}
void ToggleGroupAssociation(int) {}
