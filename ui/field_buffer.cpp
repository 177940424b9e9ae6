// Editing keys of the line and number editors.
#include "ui/field_buffer.h"

#include <cstring>

#include "ui/keys.h"
#include "services/sound.h"

namespace ui_detail {

// Width is held to 1 to 255 so that the cells and the final zero fit. The text is cut or padded
// with blanks: "AB" at width 5 becomes "AB" and three blanks.
FieldBuffer::FieldBuffer(const char* text, int width)
    : width_(width < 1 ? 1 : (width > kMaxFieldWidth ? kMaxFieldWidth : width)) {
  std::memset(cells_, ' ', static_cast<size_t>(width_));
  cells_[width_] = 0;
  size_t n = std::strlen(text);
  std::memcpy(cells_, text, n < static_cast<size_t>(width_) ? n : static_cast<size_t>(width_));
}

// The loop stops before cell 0, so 0 also comes back when only the first cell is filled.
int FieldBuffer::lastNonBlank() const {
  for (int i = width_ - 1; i > 0; --i)
    if (cells_[i] != ' ') return i;
  return 0;
}

void FieldBuffer::deleteAt(int pos) {
  std::memmove(cells_ + pos, cells_ + pos + 1, static_cast<size_t>(width_ - pos - 1));
  cells_[width_ - 1] = ' ';
}

void FieldBuffer::typeChar(char ch) {
  if (insert_) {
    // Inserting moves the last cell out of the field, so it is refused while that cell holds a
    // character.
    if (lastNonBlank() == width_ - 1) {
      soundBadKey();
      return;
    }
    std::memmove(cells_ + offset_ + 1, cells_ + offset_, static_cast<size_t>(width_ - offset_ - 1));
  }
  cells_[offset_] = ch;
  // On the last cell the cursor stays put, and more typing in overwrite mode replaces that
  // character.
  if (offset_ < width_ - 1) ++offset_;
}

FieldBuffer::Outcome FieldBuffer::handleKey(int key, int scan, bool (*allowed)(int ch)) {
  if (key == 0) {
    int end = lastNonBlank();
    switch (scan) {
      case kKeyHome: offset_ = 0; break;
      case kKeyLeft: if (offset_ > 0) --offset_; break;
      case kKeyRight: if (offset_ < width_ - 1) ++offset_; break;
      // Goes to the cell after the text: with "AB" at width 5 that is offset 2. A full field has
      // no such cell, so the cursor stops on the last one.
      case kKeyEnd:
        if (end == width_ - 1) offset_ = end;
        else if (end > 0) offset_ = end + 1;
        break;
      case kKeyIns: insert_ = !insert_; break;
      case kKeyDel: deleteAt(offset_); break;
      default: break;
    }
    return Outcome::kContinue;
  }
  switch (key) {
    // These control keys are swallowed silently, without the bad-key sound.
    case 7: case 10: case 16: case 17: case 19:
      return Outcome::kContinue;
    case 8:
      if (offset_ == 0) {
        soundBadKey();
      } else {
        --offset_;
        deleteAt(offset_);
      }
      return Outcome::kContinue;
    case 9: case 13:
      return Outcome::kAccept;
    // Ctrl-T blanks from the cursor to the end; Ctrl-Y, below, blanks the whole field and goes
    // back to its start.
    case 20:
      std::memset(cells_ + offset_, ' ', static_cast<size_t>(width_ - offset_));
      return Outcome::kContinue;
    case 25:
      std::memset(cells_, ' ', static_cast<size_t>(width_));
      offset_ = 0;
      return Outcome::kContinue;
    case 27:
      return Outcome::kCancel;
    default:
      // A null filter lets through every key not handled above.
      if (allowed && !allowed(key)) soundBadKey();
      else typeChar(static_cast<char>(key));
      return Outcome::kContinue;
  }
}

}  // namespace ui_detail
