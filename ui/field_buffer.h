// The fixed-width editing buffer and the key handling the text and numeric editors share.
#pragma once

namespace ui_detail {

constexpr int kMaxFieldWidth = 255;

class FieldBuffer {
 public:
  FieldBuffer(const char* text, int width);
  const char* text() const { return cells_; }
  int width() const { return width_; }
  int offset() const { return offset_; }
  bool insertMode() const { return insert_; }
  int lastNonBlank() const;   // 0 when the field is blank

  enum class Outcome { kContinue, kAccept, kCancel };
  // Acts on one key (extended keys as 0, scan); `allowed` says which characters may be
  // typed. Refused keys sound the bad-key tune.
  Outcome handleKey(int key, int scan, bool (*allowed)(int ch));

 private:
  void deleteAt(int pos);
  void typeChar(char ch);
  char cells_[kMaxFieldWidth + 1];
  int width_;
  int offset_ = 0;
  bool insert_ = false;
};

}  // namespace ui_detail
