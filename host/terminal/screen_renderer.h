// Drawing video memory on a character terminal: the control strings of the terminal
// (from terminfo, or the ANSI ones) and a renderer that sends only what changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct TerminalCaps {
  std::vector<std::string> cursorAddress;   // per cell, row-major, 80 x 25
  std::string reset, bold, reverse, blink;
  std::string foreground[16];               // by PC colour; empty bright ones: bold instead
  std::string background[16];               // bright ones for iCE colours; empty: not bright
  std::string hideCursor, showCursor;
  std::string normalShape, blockShape;      // underline and block cursor (may be empty)
  std::string defaultShape;                 // back to the terminal's own cursor at exit
  std::string clearScreen;
  std::string enterScreen, leaveScreen;     // the alternate screen on / off
  std::string keypadOn, keypadOff;          // keys send their application sequences
  std::string bell;
};

// ANSI/ECMA-48 strings, as xterm, its kin and the Linux console understand them.
TerminalCaps ansiCaps();

class ScreenRenderer {
 public:
  // iceColors: the attribute's blink bit selects a bright background (as BBS art drawn
  // for it expects) instead of blinking.
  explicit ScreenRenderer(const TerminalCaps& caps, bool iceColors = false)
      : caps_(caps), iceColors_(iceColors) {}
  void invalidate() { valid_ = false; }   // the next render clears and draws everything
  // True when the screen or the cursor differs from what was last drawn.
  bool changed(const uint8_t* video, int mode, int cursorRow, int cursorColumn,
               uint8_t shapeStart, uint8_t shapeEnd) const;
  // Appends to out what brings the terminal up to date; false when nothing changed.
  bool render(const uint8_t* video, int mode, int cursorRow, int cursorColumn,
              uint8_t shapeStart, uint8_t shapeEnd, std::string& out);
  const TerminalCaps& caps() const { return caps_; }

 private:
  void setAttribute(uint8_t attr, int mode, std::string& out);

  TerminalCaps caps_;
  bool iceColors_;
  bool valid_ = false;
  uint8_t shadow_[80 * 25 * 2] = {};
  int drawnAttr_ = -1;
  int cursorRow_ = -1, cursorColumn_ = -1;
  int cursorShape_ = -1;                    // 0 hidden, 1 normal, 2 block
};

}  // namespace host
