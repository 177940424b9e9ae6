#include "terminal/unix_host.h"

#include <vterm.h>

#include <cstring>

#include "common/config_record.h"
#include "pc/video.h"
#include "services/sound.h"
#include "terminal/cell_attribute.h"
#include "terminal/passed_text.h"
#include "terminal/remote_output.h"
#include "terminal/unicode_glyph.h"
#include "terminal/unix_host_keys.h"
#include "ui/window.h"

namespace {

constexpr int kColumns = pc::kTextColumns, kRows = pc::kTextRows;

VTerm* g_terminal = nullptr;
VTermScreen* g_screen = nullptr;
PassedTextState g_passed;

// The host's default colours are the terminal screen's configured ones.
uint8_t defaultAttribute() {
  return g_config ? makeAttr(g_config->textColor, g_config->backgroundColor) : uint8_t{0x07};
}

void paintCell(int row, int column, uint8_t defaults) {
  VTermScreenCell cell;
  vterm_screen_get_cell(g_screen, VTermPos{row, column}, &cell);
  uint8_t* at = pc::videoMemory() + (row * kColumns + column) * 2;
  uint32_t ch = cell.chars[0];
  // An empty cell and the right half of a wide character show as blanks.
  at[0] = ch == 0 || ch > 0x10FFFF ? ' ' : glyphFor(ch);
  at[1] = cellAttribute(cell, defaults);
}

int damage(VTermRect rect, void*) {
  uint8_t defaults = defaultAttribute();
  for (int row = rect.start_row; row < rect.end_row; ++row)
    for (int column = rect.start_col; column < rect.end_col; ++column) paintCell(row, column, defaults);
  return 1;
}

// Scrolling and inserting move cells that are already drawn: video memory moves the same
// way, so only the uncovered cells are drawn again.
int moveRect(VTermRect dest, VTermRect src, void*) {
  uint8_t* video = pc::videoMemory();
  size_t width = static_cast<size_t>(src.end_col - src.start_col) * 2;
  int rows = src.end_row - src.start_row;
  auto line = [&](int i) {
    std::memmove(video + ((dest.start_row + i) * kColumns + dest.start_col) * 2,
                 video + ((src.start_row + i) * kColumns + src.start_col) * 2, width);
  };
  if (dest.start_row > src.start_row)
    for (int i = rows - 1; i >= 0; --i) line(i);
  else
    for (int i = 0; i < rows; ++i) line(i);
  return 1;
}

int moveCursor(VTermPos pos, VTermPos, int, void*) {
  gotoXY(pos.col + 1, pos.row + 1);
  return 1;
}

int setTermProp(VTermProp prop, VTermValue* value, void*) {
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    if (value->boolean) cursorNormal();
    else cursorHide();
  }
  return 1;
}

int bell(void*) {
  soundBell();
  return 1;
}

void reply(const char* bytes, size_t length, void*) {
  for (size_t i = 0; i < length; ++i) remoteSendByte(static_cast<uint8_t>(bytes[i]));
}

const VTermScreenCallbacks kScreenCallbacks = {
    .damage = damage,
    .moverect = moveRect,
    .movecursor = moveCursor,
    .settermprop = setTermProp,
    .bell = bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// CSI s and CSI u, the older forms of saving and restoring the cursor, which libvterm
// takes as setting margins and ignores: written as Esc 7 and Esc 8, after a CAN that ends
// the sequence already begun.
uint8_t g_last[2] = {0, 0};  // the two bytes before the current one

const char* oldCursorSave(uint8_t byte) {
  const char* instead = nullptr;
  if (g_last[0] == 27 && g_last[1] == '[' && (byte == 's' || byte == 'u'))
    instead = byte == 's' ? "\x18\x1b" "7" : "\x18\x1b" "8";
  g_last[0] = g_last[1];
  g_last[1] = byte;
  return instead;
}

void start() {
  g_terminal = vterm_new(kRows, kColumns);
  vterm_set_utf8(g_terminal, 1);
  vterm_output_set_callback(g_terminal, reply, nullptr);
  g_screen = vterm_obtain_screen(g_terminal);
  vterm_screen_enable_altscreen(g_screen, 1);
  vterm_screen_reset(g_screen, 1);
  // Set after the reset: a terminal starting up leaves the screen as it is and draws
  // only what the host changes.
  vterm_screen_set_callbacks(g_screen, &kScreenCallbacks, nullptr);
}

// Ends the Esc already written and asks for the device attributes instead.
constexpr char kIdentify[] = "[c";

void write(const char* bytes, size_t length) {
  if (!g_terminal) start();
  vterm_input_write(g_terminal, bytes, length);
}

}  // namespace

uint8_t unixHostReceive(uint8_t byte) {
  char c = static_cast<char>(byte);
  // Esc Z (DECID) asks what Esc [ c asks; libvterm leaves it unanswered.
  if (const char* instead = oldCursorSave(byte)) write(instead, std::strlen(instead));
  else if (c == 'Z' && afterEscape(g_passed)) write(kIdentify, sizeof kIdentify - 1);
  else write(&c, 1);
  return passedText(g_passed, byte);
}

void unixHostKey(uint8_t scanCode) {
  if (!g_terminal) start();
  HostKey k = hostKeyFor(scanCode);
  if (k.key != VTERM_KEY_NONE) vterm_keyboard_key(g_terminal, k.key, k.modifiers);
  else if (k.character != 0) vterm_keyboard_unichar(g_terminal, k.character, k.modifiers);
}

void unixHostShow(char ch) {
  // Only what moves along the text: an echoed Esc must not start a sequence the host's
  // next bytes would land in.
  auto c = static_cast<uint8_t>(ch);
  if (c >= 0x20 || c == '\b' || c == '\t' || c == '\n' || c == '\r' || c == '\a') write(&ch, 1);
}

void clearUnixHostScreen() {
  // CAN first ends any sequence the host left unfinished.
  static constexpr char kClear[] = "\x18\x1b[H\x1b[2J";
  write(kClear, sizeof kClear - 1);
}

void redrawUnixHostScreen() {
  if (g_screen) damage(VTermRect{0, kRows, 0, kColumns}, nullptr);
}

void resetUnixHost() {
  if (g_terminal) vterm_free(g_terminal);
  g_terminal = nullptr;
  g_screen = nullptr;
  g_passed = PassedTextState{};
  g_last[0] = g_last[1] = 0;
}
