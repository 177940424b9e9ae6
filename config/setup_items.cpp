/*
 * Draws and edits configuration fields from SetupItem rows. A row's offset and size locate the
 * field inside the packed record, and its kind selects both the drawing and the editor. Text
 * editors get a pointer straight into the record, while numbers travel through setupValue and
 * setSetupValue. runSetupItem joins the two halves: it edits when asked and then draws the result.
 */
#include "config/setup_items.h"

#include <cstring>

#include "ui/field_screen.h"
#include "ui/line_editor.h"
#include "ui/pick_list.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace {

constexpr int kLabelCol = 3;
constexpr int kYesNoFrame = 15;

char* textField(ConfigRecord& config, const SetupItem& item) {
  return reinterpret_cast<char*>(&config) + item.offset;
}
const char* textField(const ConfigRecord& config, const SetupItem& item) {
  return reinterpret_cast<const char*>(&config) + item.offset;
}

void drawNote(const SetupItem& item) { writeAt(item.noteCol, item.row, item.noteColor, item.note); }

}  // namespace

unsigned setupValue(const ConfigRecord& config, uint16_t offset, uint16_t size) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&config) + offset;
  // A word is put together low byte first, which needs no aligned access: the bytes 0F 01 read as
  // 271.
  return size == 1 ? bytes[0] : static_cast<unsigned>(bytes[0] | (bytes[1] << 8));
}

void setSetupValue(ConfigRecord& config, uint16_t offset, uint16_t size, unsigned value) {
  auto* bytes = reinterpret_cast<uint8_t*>(&config) + offset;
  bytes[0] = static_cast<uint8_t>(value);
  // With size 1 the upper bits are dropped, so 300 would be stored as 44.
  if (size == 2) bytes[1] = static_cast<uint8_t>(value >> 8);
}

int pickSetupYesNo(int col, int row, int currentValue) {
  const TextState& t = textState();
  // Turns window positions into screen positions. With windowLeft 16 and windowTop 8, column 40
  // and row 5 give 55 and 11, one row above the item's own screen row 12.
  return pickYesNo(t.windowLeft - 1 + col, t.windowTop - 1 + row - 1, currentValue, kYesNoFrame);
}

void drawSetupItem(const SetupItem& item, bool highlighted, const ConfigRecord& config) {
  int color = fieldItemColor(highlighted);
  writeAt(kLabelCol, item.row, color, item.label);
  switch (item.kind) {
    case SetupItem::Text:
    case SetupItem::Path:
      writeAt(item.col, item.row, color, padRight(textField(config, item), item.width));
      break;
    case SetupItem::Password:
      writeAt(item.col, item.row, color, maskedText(textField(config, item), item.width));
      break;
    case SetupItem::Number:
      writeAt(item.col, item.row, color,
              formatIntRight(static_cast<int>(setupValue(config, item.offset, item.size)), item.width));
      break;
    case SetupItem::YesNo:
      // The value has a fixed column here because item.col places the chooser for this kind.
      writeAt(kSetupValueCol, item.row, color, yesNoText(static_cast<int>(setupValue(config, item.offset, item.size))));
      break;
    case SetupItem::Special:
      break;
  }
  if (item.note && !item.noteOnEdit) drawNote(item);
}

void editSetupItem(const SetupItem& item, ConfigRecord& config) {
  // The note has to be on screen before the editor takes over.
  if (item.note && item.noteOnEdit) drawNote(item);
  switch (item.kind) {
    case SetupItem::Text:
    case SetupItem::Path:
      editTextField(kLabelCol, item.col, item.row, item.width, item.label, textField(config, item));
      if (item.kind == SetupItem::Path) upperCase(textField(config, item));
      break;
    case SetupItem::Password:
      editPasswordField(kLabelCol, item.col, item.row, item.width, item.label, textField(config, item));
      break;
    case SetupItem::Number: {
      uint16_t value = static_cast<uint16_t>(setupValue(config, item.offset, item.size));
      // Any result other than 1 leaves the stored number untouched.
      if (editNumberField(kLabelCol, item.col, item.row, item.label, value, item.min, item.max, item.width) == 1)
        setSetupValue(config, item.offset, item.size, value);
      break;
    }
    case SetupItem::YesNo: {
      int current = static_cast<int>(setupValue(config, item.offset, item.size));
      setSetupValue(config, item.offset, item.size, static_cast<unsigned>(pickSetupYesNo(item.col, item.row, current)));
      break;
    }
    case SetupItem::Special:
      break;
  }
  // Runs after each edit, whether or not the value changed, and sees a path already in upper case.
  // For a Special item it is the only editing step.
  if (item.applied) item.applied(config);
}

int runSetupItem(const SetupItem& item, bool highlighted, bool edit, ConfigRecord& config) {
  if (edit) editSetupItem(item, config);
  drawSetupItem(item, highlighted, config);
  return edit;
}
