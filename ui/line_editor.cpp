// The one-line text editor and the numeric editor.
#include "ui/line_editor.h"

#include <cstdio>
#include <cstring>

#include "ui/field_buffer.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "ui/window.h"

using ui_detail::FieldBuffer;

namespace {

// Blanks are allowed because they pad the field; readNumber drops them again.
bool numberChar(int ch) { return (ch >= '0' && ch <= '9') || ch == '-' || ch == ' '; }

// The blanks removed, a signed decimal number up to the first character not part of it.
int64_t readNumber(const char* text) {
  // Large enough because the text comes from a FieldBuffer, which holds at most 255 characters.
  char packed[ui_detail::kMaxFieldWidth + 1];
  int n = 0;
  for (; *text; ++text)
    if (*text != ' ') packed[n++] = *text;
  packed[n] = 0;
  const char* p = packed;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  int64_t value = 0;
  // Digits are dropped once the value reaches 2^40, so a long entry cannot overflow and still lies
  // far outside any 32-bit range. "1 2-3" gives 12, and a blank field gives 0.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value < (int64_t{1} << 40)) value = value * 10 + (*p - '0');
  return negative ? -value : value;
}

// Reads one key as the editors see it: the character, or 0 and the scan code.
void readEditKey(int& key, int& scan) {
  key = getKey();
  scan = key == 0 ? getKey() : 0;
}

}  // namespace

int editLine(char* text, int width, bool noEcho) {
  int x0 = cursorX(), y0 = cursorY();
  FieldBuffer field(text, width);
  cursorNormal();
  for (;;) {
    cursorHide();
    // Without echo the text is never drawn, but the cursor still moves with each key.
    if (!noEcho) writeAt(x0, y0, -1, field.text());
    gotoXY(x0 + field.offset(), y0);
    if (field.insertMode()) cursorBlock();
    else cursorNormal();
    int key, scan;
    readEditKey(key, scan);
    FieldBuffer::Outcome outcome = field.handleKey(key, scan, nullptr);
    if (outcome == FieldBuffer::Outcome::kContinue) continue;
    // Keys typed ahead are thrown away so they do not run into the next field.
    flushKeyboard();
    if (outcome == FieldBuffer::Outcome::kCancel) return 0;
    // Copies the final zero as well. Only an accepted edit reaches this, so Esc leaves the
    // caller's text untouched.
    std::memcpy(text, field.text(), static_cast<size_t>(field.width()) + 1);
    return 1;
  }
}

int editNumber(int32_t& value, int32_t min, int32_t max, int width) {
  int x0 = cursorX(), y0 = cursorY();
  // The longest 32-bit number, -2147483648, takes 11 characters and the final zero.
  char initial[16];
  std::snprintf(initial, sizeof initial, "%ld", static_cast<long>(value));
  FieldBuffer field(initial, width);
  for (;;) {
    writeAt(x0, y0, -2, field.text());
    gotoXY(x0 + field.offset(), y0);
    int key, scan;
    readEditKey(key, scan);
    FieldBuffer::Outcome outcome = field.handleKey(key, scan, numberChar);
    if (outcome == FieldBuffer::Outcome::kContinue) continue;
    flushKeyboard();
    if (outcome == FieldBuffer::Outcome::kCancel) return 0;
    int64_t number = readNumber(field.text());
    // Compared in 64 bits, before narrowing could turn a large entry into a valid one.
    if (number < min || number > max) {
      char message[64];
      std::snprintf(message, sizeof message, "Valid range is: %ld to %ld", static_cast<long>(min),
                    static_cast<long>(max));
      showError(message);
      // The editor does not ask again: value is unchanged and the caller decides what to do.
      return -1;
    }
    value = static_cast<int32_t>(number);
    return 1;
  }
}
