/*
 * Edits one phone entry on a form and shows the same fields on a read-only Info screen. Both draw
 * through drawItem, which finds its positions in kPlaces by item number. For the form,
 * runFieldScreen calls editorItem, which runs editItem when an edit is asked for and then redraws
 * the item. All edits go to a scratch copy that replaces the caller's entry after a Yes to the
 * save question. Storing the entry in the directory and writing the file are left to the caller.
 */
#include "dialer/entry_editor.h"

#include <cstring>

#include "common/padded_text.h"
#include "dialer/entry_choices.h"
#include "serial/uart_driver.h"
#include "transfer/protocol_list.h"
#include "ui/date_time.h"
#include "ui/field_screen.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace {

constexpr int kEditorItems = 18;
// Info leaves out item 18, which is a command and not a field, and uses its row for the last call
// date.
constexpr int kInfoItems = 17;

// Where an item's label and value sit: label column, value column (0: none), row.
struct ItemPlace {
  int labelCol, valueCol, row;
  const char* label;
};
// Indexed by item number, which starts at 1, so slot 0 is a filler. The same numbers select the
// cases in drawItem and editItem, so all three have to change together.
constexpr ItemPlace kPlaces[kEditorItems + 1] = {
    {0, 0, 0, ""},
    {3, 25, 3, "Name:"},
    {3, 25, 4, "Number:"},
    {3, 14, 5, "Baud Rate:"},
    {25, 36, 5, "Data Bits:"},
    {3, 16, 6, "Data Parity:"},
    {25, 36, 6, "Stop Bits:"},
    {3, 25, 7, "Default Protocol:"},
    {3, 16, 8, "Dial Prefix:"},
    {3, 25, 9, "Logon Name:"},
    {3, 25, 10, "Password:"},
    {3, 18, 11, "Terminal Type:"},
    {3, 15, 12, "Local Echo:"},
    {3, 28, 13, "Received BS Destructive:"},
    {3, 30, 14, "BS Key Sends BS or DELete:"},
    {3, 32, 15, "Strip Hi Bits? (Pure ASCII):"},
    {3, 30, 16, "Add LF after incoming CR?:"},
    {3, 25, 17, "Script Name:"},
    {3, 0, 18, "Clear last date called and number of calls?"},
};

// An index above 2 falls back to the first prefix. Padding to 25 wipes out the rest of a longer
// prefix drawn there before.
const char* prefixText(const DirectoryEntry& e, const ConfigRecord& config) {
  const char* prefixes[3] = {config.dialPrefix1, config.dialPrefix2, config.dialPrefix3};
  return padRight(trimRight(prefixes[e.dialPrefixIndex <= 2 ? e.dialPrefixIndex : 0]), 25);
}

// Writes item `item`'s label and value in `color`.
void drawItem(int item, int color, const DirectoryEntry& e, const ConfigRecord& config) {
  const ItemPlace& p = kPlaces[item];
  writeAt(p.labelCol, p.row, color, p.label);
  int col = p.valueCol;
  switch (item) {
    case 1: writeAt(col, p.row, color, e.name); break;
    case 2: writeAt(col, p.row, color, e.number); break;
    // The check keeps the stored index within 0 to 8 before it reaches the rate table; a larger
    // one shows the first rate.
    case 3: writeAt(col, p.row, color, formatLongRight(static_cast<int32_t>(baudRates[e.baudIndex <= 8 ? e.baudIndex : 0]), 5)); break;
    case 4: writeAt(col, p.row, color, formatIntRight(e.dataBits, 1)); break;
    case 5: writeAt(col, p.row, color, parityName(e.parityIndex)); break;
    case 6: writeAt(col, p.row, color, formatIntRight(e.stopBits, 1)); break;
    case 7: writeAt(col, p.row, color, padRight(trimRight(protocolName(e.defaultProtocol, config)), 17)); break;
    case 8:
      // Shown counting from 1: a stored 2 appears as 3, and an out-of-range 7 appears as 1, in
      // agreement with prefixText. The prefix itself has a fixed column, because valueCol is taken
      // by the number.
      writeAt(col, p.row, color, formatIntRight((e.dialPrefixIndex <= 2 ? e.dialPrefixIndex : 0) + 1, 1));
      writeAt(25, p.row, color, prefixText(e, config));
      break;
    case 9: writeAt(col, p.row, color, e.logonName); break;
    // Masked on the Info screen as well, since both screens draw through this case.
    case 10: writeAt(col, p.row, color, maskedText(e.password, 10)); break;
    // A type that the chooser does not list, such as 4, appears as blanks.
    case 11: writeAt(col, p.row, color, terminalTypeName(e.terminalType)); break;
    case 12: writeAt(col, p.row, color, yesNoText(e.localEcho)); break;
    case 13: writeAt(col, p.row, color, yesNoText(e.destructiveBackspace)); break;
    case 14: writeAt(col, p.row, color, e.backspaceSendsBs ? "BS " : "DEL"); break;
    case 15: writeAt(col, p.row, color, yesNoText(e.stripHighBits)); break;
    case 16: writeAt(col, p.row, color, yesNoText(e.addLfAfterCr)); break;
    case 17: writeAt(col, p.row, color, e.scriptName); break;
    default: break;
  }
}

// A negative choice means the list was left with Esc, and the field keeps its value. Without the
// test, -1 would be stored as 255.
void storeChoice(uint8_t& field, int choice) {
  if (choice >= 0) field = static_cast<uint8_t>(choice);
}

// Runs item `item`'s editor on the scratch entry. Pick lists open beside the value.
void editItem(int item, DirectoryEntry& e, const ConfigRecord& config) {
  const ItemPlace& p = kPlaces[item];
  // Pick lists take absolute positions, while kPlaces counts from the window's corner. With
  // windowLeft 15 and windowTop 3, Data Bits at column 36, row 5 gives left 15 - 1 + 36 + 6 = 56
  // and top 3 - 1 + 5 + 1 = 8.
  int left = textState().windowLeft - 1 + p.valueCol + 6, top = textState().windowTop - 1 + p.row + 1;
  switch (item) {
    case 1: editTextField(p.labelCol, p.valueCol, p.row, 25, p.label, e.name); break;
    case 2: editTextField(p.labelCol, p.valueCol, p.row, 25, p.label, e.number); break;
    case 3: storeChoice(e.baudIndex, chooseBaudRate(left, top, e.baudIndex)); break;
    case 4: storeChoice(e.dataBits, chooseDataBits(left, top, e.dataBits)); break;
    case 5: storeChoice(e.parityIndex, chooseParity(left, top, e.parityIndex)); break;
    case 6: storeChoice(e.stopBits, chooseStopBits(left, top, e.stopBits)); break;
    case 7:
      // External protocols are chosen on the transfer prompts, not here.
      if (e.defaultProtocol < kBuiltInProtocols)
        storeChoice(e.defaultProtocol, pickProtocol("Default Protocol", e.defaultProtocol, config));
      break;
    case 8: storeChoice(e.dialPrefixIndex, chooseDialPrefix(left, top, e.dialPrefixIndex, config)); break;
    case 9: editTextField(p.labelCol, p.valueCol, p.row, 20, p.label, e.logonName); break;
    case 10: editPasswordField(p.labelCol, p.valueCol, p.row, 10, p.label, e.password); break;
    case 11: storeChoice(e.terminalType, chooseTerminalType(left, top, e.terminalType)); break;
    case 12: e.localEcho = static_cast<uint8_t>(pickYesNo(left, top, e.localEcho, 14)); break;
    case 13: e.destructiveBackspace = static_cast<uint8_t>(pickYesNo(left, top, e.destructiveBackspace, 14)); break;
    case 14: storeChoice(e.backspaceSendsBs, chooseBackspaceKey(left, top, e.backspaceSendsBs)); break;
    case 15: e.stripHighBits = static_cast<uint8_t>(pickYesNo(left, top, e.stripHighBits, 14)); break;
    case 16: e.addLfAfterCr = static_cast<uint8_t>(pickYesNo(left, top, e.addLfAfterCr, 14)); break;
    case 17: editTextField(p.labelCol, p.valueCol, p.row, 8, p.label, e.scriptName); break;
    case 18:
      // This item has no value column, so the list opens at a fixed column 50, past the question,
      // which ends at 45. The reset changes the scratch entry and takes effect only if the user
      // saves.
      if (pickYesNo(textState().windowLeft - 1 + 50, top, 0, 14)) {
        // Date and time keep the form that recordConnection stores, year first and without
        // seconds.
        setPaddedText(e.lastCallDate, "00/00/00");
        setPaddedText(e.lastCallTime, "00:00");
        e.callCount = 0;
      }
      break;
    default: break;
  }
}

// The pointers arrive untyped, so record must be a DirectoryEntry and extra a ConfigRecord, as
// editPhoneEntry passes them. Drawing comes after the edit so that the new value appears at once.
int editorItem(int item, bool highlighted, bool edit, void* record, const void* extra) {
  auto& e = *static_cast<DirectoryEntry*>(record);
  const auto& config = *static_cast<const ConfigRecord*>(extra);
  if (edit) editItem(item, e, config);
  drawItem(item, fieldItemColor(highlighted), e, config);
  return edit;
}

}  // namespace

int editPhoneEntry(DirectoryEntry& entry, const ConfigRecord& config) {
  DirectoryEntry scratch = entry;
  int opened = runFieldScreen(50, 17, kEditorItems, "Edit", &scratch, &config, editorItem);
  // Asked while the form is still on the screen, and skipped when runFieldScreen returns 0. The
  // window is closed in either case.
  int saved = opened && askYesNo("Save any Changes?", true, 15);
  closeWindow();
  if (saved) entry = scratch;
  return saved;
}

// Leaves the entry unchanged; true asks the caller to start the editor, which infoCommand does
// once this window is closed.
bool showEntryInfo(const DirectoryEntry& entry, const ConfigRecord& config) {
  openWindow(10, 1, 60, 24, 0, 2, "Phone Item Info", 15, 0, 7);
  for (int item = 1; item <= kInfoItems; ++item) drawItem(item, 7, entry, config);
  writeAt(3, 18, -1, "Last Call Date:");
  writeAt(25, 18, -1, restyleDate(entry.lastCallDate, config.dateFormat));
  writeAt(3, 19, -1, "Last Call Time:");
  writeAt(25, 19, -1, restyleTime(entry.lastCallTime, config.clock12Hour != 0));
  writeAt(3, 20, -1, "Number of Calls:");
  writeAt(28, 20, -1, formatIntRight(entry.callCount, 5));
  writeAt(13, 22, 14, "Press \"E\" to Edit Record");
  cursorHide();
  int key = getKey();
  // An extended key arrives as 0 followed by a scan code. The second read takes that code, which
  // would otherwise be read as the next command.
  if (key == 0) getKey();
  closeWindow();
  cursorNormal();
  return key == 'E';
}
