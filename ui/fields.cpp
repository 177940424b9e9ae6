// Labelled fields: text, masked password and number, each drawn and then edited in place.
#include <cstdio>
#include <cstring>

#include "ui/field_buffer.h"
#include "ui/line_editor.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace {

constexpr int kFieldColor = 14;

// The same limits as FieldBuffer uses, so the masked and numeric displays match the width being
// edited.
int clampWidth(int width) {
  return width < 1 ? 1 : (width > ui_detail::kMaxFieldWidth ? ui_detail::kMaxFieldWidth : width);
}

void drawLabel(int labelCol, int row, const char* label) {
  if (label && *label) writeAt(labelCol, row, -1, label);
}

// The text cut or padded to width.
void drawPadded(int col, int row, int width, const char* text) {
  // The editing buffer does the cutting and padding; its blanks also wipe out whatever a longer
  // value left on the screen.
  ui_detail::FieldBuffer shown(text, clampWidth(width));
  writeAt(col, row, kFieldColor, shown.text());
}

void drawMasked(int col, int row, int width, const char* text) {
  writeAt(col, row, kFieldColor, maskedText(text, clampWidth(width)));
}

// The editors take the cursor position as the start of their field, so this must come after the
// drawing and just before the edit call.
void startEdit(int fieldCol, int row) {
  cursorNormal();
  gotoXY(fieldCol, row);
}

template <typename T>
int editShortNumber(int labelCol, int fieldCol, int row, const char* label, T& value,
                    int32_t min, int32_t max, int width) {
  drawLabel(labelCol, row, label);
  char shown[ui_detail::kMaxFieldWidth + 1];
  // Right-aligned at first: 42 at width 5 is shown behind three blanks. editNumber then redraws it
  // from the left.
  std::snprintf(shown, sizeof shown, "%*ld", clampWidth(width), static_cast<long>(value));
  drawPadded(fieldCol, row, width, shown);
  startEdit(fieldCol, row);
  // editNumber works on 32 bits, so both 16-bit types go through a copy. The limits must fit T,
  // because the result is narrowed again; after a cancel or a range error the copy still holds the
  // old value.
  int32_t wide = value;
  int result = editNumber(wide, min, max, width);
  value = static_cast<T>(wide);
  return result;
}

}  // namespace

// Returns 1 when accepted and 0 when cancelled, which leaves text as it was. The buffer needs
// width + 1 bytes.
int editTextField(int labelCol, int fieldCol, int row, int width, const char* label, char* text) {
  drawLabel(labelCol, row, label);
  drawPadded(fieldCol, row, width, text);
  startEdit(fieldCol, row);
  return editLine(text, width, false);
}

int editPasswordField(int labelCol, int fieldCol, int row, int width, const char* label,
                      char* text) {
  drawLabel(labelCol, row, label);
  drawMasked(fieldCol, row, width, text);
  startEdit(fieldCol, row);
  int result = editLine(text, width, true);
  // Nothing is echoed during the edit, so the mask is drawn again to fit the new text, or the old
  // one after a cancel.
  drawMasked(fieldCol, row, width, text);
  return result;
}

int editNumberField(int labelCol, int fieldCol, int row, const char* label, int16_t& value,
                    int32_t min, int32_t max, int width) {
  // Passes on 1 for accepted, 0 for cancelled and -1 for a number out of range.
  return editShortNumber(labelCol, fieldCol, row, label, value, min, max, width);
}

int editNumberField(int labelCol, int fieldCol, int row, const char* label, uint16_t& value,
                    int32_t min, int32_t max, int width) {
  return editShortNumber(labelCol, fieldCol, row, label, value, min, max, width);
}
