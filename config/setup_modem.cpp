// "Modem Setup": the COM port and its settings, the modem strings, dialing times, echo,
// hang-up and flow control, the dialing prefixes and the connect/no-connect strings.
#include "config/setup_screens.h"

#include "config/setup_items.h"
#include "serial/uart_driver.h"
#include "ui/field_screen.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

// runSetupScreen has no parameter for passing this on to the callback, so modemItem and
// editComPort reach the dialog through this pointer. It is null at other times.
const PortDialog* g_portDialog;  // while Modem Setup runs

// This and the next two functions each copy one field of the record to the matching driver flag
// and leave the other two flags alone.
void applyXonXoff(const ConfigRecord& c) { xonXoffEnabled = c.xonXoffFlowControl; }
void applyCtsRts(const ConfigRecord& c) { ctsRtsEnabled = c.ctsRtsFlowControl; }
void applyDsrDtr(const ConfigRecord& c) { dsrDtrEnabled = c.dsrDtrFlowControl; }

using K = SetupItem;
// modemItem handles items 1 and 18 by number, so those two rows must keep their places or its
// cases must change too. The ranges in the hint texts are separate from the limits beside them: "1
// to 240" is only text, while the numbers 1 and 240 are the row's limits. Change both together.
const SetupItem kModemItems[] = {
    {3, "COM Port:", K::Special, 0, 0, kSetupValueCol, 0, 0, 0},
    {4, "Modem Initialization String:", K::Text, SETUP_FIELD(modemInitString), kSetupValueCol, 40, 0, 0},
    {5, "Modem Attention String:", K::Text, SETUP_FIELD(modemAttentionString), kSetupValueCol, 11, 0, 0},
    {6, "Modem Hang Up String:", K::Text, SETUP_FIELD(modemHangUpString), kSetupValueCol, 11, 0, 0},
    {7, "Modem Answer String:", K::Text, SETUP_FIELD(modemAnswerString), kSetupValueCol, 11, 0, 0},
    {8, "Modem Cancel Dial String:", K::Text, SETUP_FIELD(modemCancelDialString), kSetupValueCol, 11, 0, 0,
     "Remember: ^M is CR", 50, 3, true},
    {9, "Modem Dial Suffix String:", K::Text, SETUP_FIELD(modemDialSuffix), kSetupValueCol, 11, 0, 0},
    {10, "Dialing Wait Time, in Seconds:", K::Number, SETUP_FIELD(dialWaitSeconds), 36, 3, 1, 240,
     "Range: 1 to 240 Seconds", 50, 3, true},
    {11, "Pause Between Calls, in Seconds:", K::Number, SETUP_FIELD(redialPauseSeconds), 37, 2, 0, 60,
     "Range: 0 to  60 Seconds", 50, 3, true},
    {12, "Local Echo on by Default?", K::YesNo, SETUP_FIELD(localEchoDefault), 50, 0, 0, 0},
    {13, "Use DTR to Hang Up Modem?", K::YesNo, SETUP_FIELD(dtrHangUp), 50, 0, 0, 0},
    {14, "Use XON/XOFF Flow Control?", K::YesNo, SETUP_FIELD(xonXoffFlowControl), 50, 0, 0, 0,
     nullptr, 0, 0, false, applyXonXoff},
    {15, "Use CTS/RTS Flow Control?", K::YesNo, SETUP_FIELD(ctsRtsFlowControl), 50, 0, 0, 0,
     nullptr, 0, 0, false, applyCtsRts},
    {16, "Use DSR/DTR Flow Control?", K::YesNo, SETUP_FIELD(dsrDtrFlowControl), 50, 0, 0, 0,
     nullptr, 0, 0, false, applyDsrDtr},
    {17, "Dialing Prefix #1:", K::Text, SETUP_FIELD(dialPrefix1), kSetupValueCol, 25, 0, 0},
    {18, "Dialing Prefix #2:", K::Text, SETUP_FIELD(dialPrefix2), kSetupValueCol, 25, 0, 0},
    {19, "Dialing Prefix #3:", K::Text, SETUP_FIELD(dialPrefix3), kSetupValueCol, 25, 0, 0},
    {20, "Connect/No Connect Strings:", K::Special, 0, 0, 0, 0, 0, 0},
};
constexpr int kModemItemCount = sizeof kModemItems / sizeof kModemItems[0];
// A row added or removed stops the build here, as a reminder that modemItem has the last item's
// number, 18, written into its switch.
static_assert(kModemItemCount == 18);

// The dialer tests the connect string first and then the four others in this order, and the first
// one found in a reply decides the result.
const SetupItem kResponseItems[] = {
    {3, "Connect String:", K::Text, SETUP_FIELD(connectString), kSetupValueCol, 19, 0, 0},
    {4, "No Connect String 1:", K::Text, SETUP_FIELD(noConnectStrings[0]), kSetupValueCol, 19, 0, 0},
    {5, "No Connect String 2:", K::Text, SETUP_FIELD(noConnectStrings[1]), kSetupValueCol, 19, 0, 0},
    {6, "No Connect String 3:", K::Text, SETUP_FIELD(noConnectStrings[2]), kSetupValueCol, 19, 0, 0},
    {7, "No Connect String 4:", K::Text, SETUP_FIELD(noConnectStrings[3]), kSetupValueCol, 19, 0, 0},
};

// Puts the port together from two places: the port number is a setting of its own, while speed,
// data bits, parity and stop bits come from the default phone entry.
PortSettings configuredPort(const ConfigRecord& c) {
  const PhoneEntry& e = c.defaultPhoneEntry;
  return PortSettings{static_cast<uint8_t>(c.comPortIndex), e.baudIndex, e.dataBits, e.parityIndex, e.stopBits};
}

// The dialog works on a copy, so leaving it without confirming changes nothing in the record. The
// fields go back to the same two places configuredPort reads them from.
void editComPort(ConfigRecord& c) {
  PortSettings settings = configuredPort(c);
  if (!g_portDialog->change(settings)) return;
  c.comPortIndex = settings.portIndex;
  c.defaultPhoneEntry.baudIndex = static_cast<uint8_t>(settings.baudIndex);
  c.defaultPhoneEntry.dataBits = settings.dataBits;
  c.defaultPhoneEntry.parityIndex = settings.parity;
  c.defaultPhoneEntry.stopBits = settings.stopBits;
  // Only the record has been changed at this point; nothing here programs the UART, which is why
  // the user is told to restart.
  showOkBox("NOTE: These COM port changes take effect only after restart", 15, 7, 9, 2);
}

// Item 1 is the connect string and items 2 to 5 are noConnectStrings[0] to [3]. The record is the
// same ConfigRecord that modemItem passes on.
int responseItem(int item, bool highlighted, bool edit, void* record, const void*) {
  return runSetupItem(kResponseItems[item - 1], highlighted, edit, *static_cast<ConfigRecord*>(record));
}

// Rows 1 and 18 need their own drawing and editing; the others are fully described by the table
// and go to runSetupItem.
int modemItem(int item, bool highlighted, bool edit, void* record, const void* extra) {
  auto& c = *static_cast<ConfigRecord*>(record);
  const SetupItem& it = kModemItems[item - 1];
  switch (item) {
    case 1: {
      if (edit) editComPort(c);
      int color = fieldItemColor(highlighted);
      writeAt(3, it.row, color, it.label);
      writeAt(36, it.row, color, "COM");
      // The settings are read from the record again after a possible edit, so the row shows what
      // was just stored. Column 39 follows directly on the three letters of "COM" at 36.
      g_portDialog->write(39, it.row, color, configuredPort(c));
      return edit;
    }
    case 18:
      if (edit) {
        // The inner screen edits the same record in place. runFieldScreen leaves its window open,
        // so it has to be closed here before the row beneath is redrawn.
        runFieldScreen(70, 5, 5, "Connect/No Connect Strings", &c, extra, responseItem);
        closeWindow();
      }
      writeAt(3, it.row, fieldItemColor(highlighted), it.label);
      return edit;
    default:
      return runSetupItem(it, highlighted, edit, c);
  }
}

}  // namespace

int modemSetupScreen(ConfigRecord& config, const PortDialog& portDialog) {
  // Must be set before the screen starts, since drawing the first row already uses it. It is
  // cleared afterwards so that no pointer to the caller's object outlives this call.
  g_portDialog = &portDialog;
  int result = runSetupScreen(76, 23, kModemItemCount, "Modem Setup", config, modemItem);
  g_portDialog = nullptr;
  return result;
}
