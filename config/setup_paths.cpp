// "Paths Setup": directories and file names, stored in upper case.
#include "config/setup_items.h"
#include "config/setup_screens.h"

namespace {

using K = SetupItem;
// Item numbers follow the order of the rows, and the fields can be rearranged freely because
// pathItem treats them alike. The doubled backslashes in the labels appear as single ones.
const SetupItem kPathItems[] = {
    {3, "Directory to Download files to:", K::Path, SETUP_FIELD(downloadDirectory), kSetupValueCol, 40, 0, 0},
    {4, "Directory to Upload files from:", K::Path, SETUP_FIELD(uploadDirectory), kSetupValueCol, 40, 0, 0},
    {5, "Path\\File for Screen Capture:", K::Path, SETUP_FIELD(screenCapturePath), kSetupValueCol, 40, 0, 0},
    {6, "Path\\File for Session Capture:", K::Path, SETUP_FIELD(sessionCapturePath), kSetupValueCol, 40, 0, 0},
    {7, "Path\\File for Phone File:", K::Path, SETUP_FIELD(phoneFilePath), kSetupValueCol, 40, 0, 0},
    {8, "Path\\Filename.Ext for Editor:", K::Path, SETUP_FIELD(editorPath), kSetupValueCol, 40, 0, 0},
    {9, "Path\\Filename.Ext of Xter Prog1:", K::Path, SETUP_FIELD(externalProgram1Path), kSetupValueCol, 40, 0, 0},
    {10, "Path\\Filename.Ext of Xter Prog2:", K::Path, SETUP_FIELD(externalProgram2Path), kSetupValueCol, 40, 0, 0},
    {11, "Path\\Filename.Ext of Xter Prog3:", K::Path, SETUP_FIELD(externalProgram3Path), kSetupValueCol, 40, 0, 0},
};

// Needs no switch, as each row has a field and the Path kind. The item number must be from 1 to 9;
// it is not checked before indexing.
int pathItem(int item, bool highlighted, bool edit, void* record, const void*) {
  return runSetupItem(kPathItems[item - 1], highlighted, edit, *static_cast<ConfigRecord*>(record));
}

}  // namespace

// The second 9 is the number of items and must match the table, which has no assertion to guard
// it. The first is the height, covering rows 3 to 11.
int pathsSetupScreen(ConfigRecord& config) {
  return runSetupScreen(76, 9, 9, "Paths Setup", config, pathItem);
}
