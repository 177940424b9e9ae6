// Alt-R: the editor and three external programs of the configuration, and a DOS shell,
// run through the command interpreter; Alt-O: the DOS shell alone.
#include <cstdio>

#include "common/config_record.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "services/dos_command.h"
#include "ui/field_screen.h"
#include "ui/message_box.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

// The program labels run to column 27, so the values start two columns later and are
// cut at the frame.
constexpr int kItems = 5, kLabelColumn = 3, kValueColumn = 29;

const char* const kLabels[kItems] = {
    "Run Editor:", "Run External Program - 1:", "Run External Program - 2:", "Run External Program - 3:",
    "Outside to DOS - Run DOS commands",
};

// The configured command line of items 1..4; nullptr for the DOS shell.
const char* programPath(const ConfigRecord& config, int item) {
  switch (item) {
    case 1: return config.editorPath;
    case 2: return config.externalProgram1Path;
    case 3: return config.externalProgram2Path;
    case 4: return config.externalProgram3Path;
    default: return nullptr;
  }
}

// The configured path is the user's own command line, run as it stands.
void runItem(const ConfigRecord& config, int item) {
  const char* path = programPath(config, item);
  if (!path) {
    dosShellCommand();
    return;
  }
  char command[kTextBufferSize];
  std::snprintf(command, sizeof command, "%s", trimBoth(path));
  // An empty command line would start an interactive shell instead of a program.
  if (command[0] == 0) {
    showError("No program set for this entry");
    return;
  }
  runDosCommand("Vortel", command, startAttribute());
}

// The screen's own second help line in place of the editing one.
void writeHelpLine() {
  int row = windowHeight() - 2;
  putCharAttr(2, row, windowWidth() - 2, ' ', currentAttr());
  writeCentered(row, 14, "Hit <Enter> to run, <Esc> to Quit ");
}

int drawItem(int item, bool highlighted, bool edit, void* record, const void*) {
  const ConfigRecord& config = *static_cast<const ConfigRecord*>(record);
  if (item == 1 && !highlighted && !edit) writeHelpLine();
  if (edit) runItem(config, item);
  int row = 1 + 2 * item, color = fieldItemColor(highlighted);
  writeAt(kLabelColumn, row, color, kLabels[item - 1]);
  if (const char* path = programPath(config, item)) {
    char value[kTextBufferSize];
    std::snprintf(value, sizeof value, "%.*s", windowWidth() - kValueColumn, trimRight(path));
    writeAt(kValueColumn, row, color, value);
  }
  return edit ? 1 : 0;
}

}  // namespace

void externalProgramMenu() {
  runFieldScreen(65, 9, kItems, "Run External Program", g_config, nullptr, drawItem);
  closeWindow();
}

void dosShellCommand() { runDosCommand("Vortel", "", startAttribute()); }
