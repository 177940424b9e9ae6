// Alt-A: chat mode. The remote's text runs on the upper half, the user's on the lower,
// each half scrolling on its own; bytes bypass capture, scrollback, script and the
// Zmodem detector.
#include "serial/uart_driver.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "shell/terminal_loop.h"
#include "terminal/emulation.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

constexpr uint8_t kBs = 8, kCr = 13, kEsc = 27, kXoff = 0x13, kDel = 127;
constexpr int kWrapColumn = 80, kDividerRow = 13;

struct ChatHalf {
  int row;              // where the text is written
  int top, bottom;      // the rows that scroll
  int color;
  int column;
};

ChatHalf g_remote, g_user;

constexpr char kDivider[] = "         \x1E Them \x1E        Chat Mode - Press <Esc> to Exit        \x1F You \x1F         ";
static_assert(sizeof kDivider == kWrapColumn + 1);

void select(const ChatHalf& half) {
  setTextAttribute(makeAttr(half.color, 0));
  gotoXY(half.column, half.row);
}

// A BS steps back (not past column 1); anything else steps on. CR, or reaching the last
// column, starts a new line: the half scrolls up by one.
void advance(ChatHalf& half, uint8_t ch) {
  if (ch == kBs) {
    if (half.column > 1) --half.column;
    return;
  }
  ++half.column;
  if (ch != kCr && half.column < kWrapColumn) return;
  half.column = 1;
  setTextAttribute(makeAttr(half.color, 0));
  scrollRegionUp(1, half.top, kWrapColumn, half.bottom, 1);
}

void remoteByte(uint8_t c) {
  const PhoneEntry& entry = activeEntry();
  if (c == kBs && entry.destructiveBackspace) {
    select(g_remote);
    biosPutChar(static_cast<char>(kBs));
    biosPutChar(' ');
  }
  if (entry.stripHighBits) c &= 0x7F;
  if (c == kXoff) xoffNotice();
  select(g_remote);
  uint8_t shown = chatReceive(entry.terminalType, c);
  if (shown != 0) advance(g_remote, shown);
}

// false on Esc.
bool userKey() {
  int key = getKey();
  if (readExtendedKey(key)) return true;
  if (key == kEsc) return false;
  auto k = static_cast<uint8_t>(key);
  select(g_user);
  if (k == kBs) {
    biosPutString("\b \b");
    advance(g_user, kBs);
    sendByte(activeEntry().backspaceSendsBs ? kBs : kDel);
    return true;
  }
  if (activeEntry().stripHighBits) k &= 0x7F;
  sendByte(k);
  biosPutChar(static_cast<char>(k));
  advance(g_user, k);
  return true;
}

}  // namespace

void chatCommand() {
  openWindow(1, 1, 80, 25, {.frameStyle = 0, .frameColor = 0, .backColor = 0, .foreColor = 9});
  writeAt(1, kDividerRow, -2, kDivider);
  g_remote = {11, 1, 12, 14, 1};
  g_user = {24, 14, 25, 2, 1};
  select(g_user);
  for (;;) {
    int c = readByte();
    if (c >= 0) remoteByte(static_cast<uint8_t>(c));
    if (keyPressed() && !userKey()) break;
    select(g_user);
  }
  closeWindow();
}
