// The setup editor: the "Update Configuration" menu, the "Protocol Setup" sub-menu and
// the field screens that edit every setting of the configuration record in place.
#pragma once
#include "common/config_record.h"
#include "serial/uart_driver.h"
#include "ui/field_screen.h"

// The port-settings dialog of the Alt-key commands and its one-line display, which the
// "COM Port:" row of Modem Setup uses; the caller hands them in.
struct PortDialog {
  int (*change)(PortSettings& settings);  // 1 when confirmed
  void (*write)(int col, int row, int color, const PortSettings& settings);
};

// The main menu, run from Alt-U. Writes the record to programDirectory + "VORTEL.CFG"
// on "Save Configuration" or when leaving with changes and the user agrees.
void updateConfiguration(ConfigRecord& config, const char* programDirectory, const PortDialog& portDialog);

// Each screen: 1 when an item was opened for editing. The window is closed on return.
int modemSetupScreen(ConfigRecord& config, const PortDialog& portDialog);
int pathsSetupScreen(ConfigRecord& config);
int miscellaneousSetupScreen(ConfigRecord& config);
int comPortAddressScreen(ConfigRecord& config);
int asciiSetupScreen(ConfigRecord& config);
int zmodemSetupScreen(ConfigRecord& config);
int kermitSetupScreen(ConfigRecord& config);
int externalProtocolsScreen(ConfigRecord& config);
// The "Protocol Setup" sub-menu: 1 when one of its screens reported a change.
int protocolSetupMenu(ConfigRecord& config);

// runFieldScreen over the record with the extra text "NOTUSED"; closes the window.
int runSetupScreen(int width, int height, int itemCount, const char* title, ConfigRecord& config,
                   FieldCallback callback);
