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
#include "terminal/utf8_check.h"
#include "ui/window.h"

namespace {

constexpr int kColumns = pc::kTextColumns, kRows = pc::kTextRows;

VTerm* g_terminal = nullptr;
VTermScreen* g_screen = nullptr;
PassedTextState g_passed;
Utf8CheckState g_utf8;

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
  // libvterm reports a combining mark it has nothing to put on as an empty rectangle.
  if (rect.start_col >= rect.end_col || rect.start_row >= rect.end_row) return 1;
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


void start() {
  g_terminal = vterm_new(kRows, kColumns);
  vterm_set_utf8(g_terminal, 1);
  vterm_output_set_callback(g_terminal, reply, nullptr);
  g_screen = vterm_obtain_screen(g_terminal);
  vterm_screen_enable_altscreen(g_screen, 1);
  vterm_screen_reset(g_screen, 1);
  // REP (CSI b) repeats the last character shown and never returns when none has been:
  // a blank shown and the cursor back make sure there is one.
  vterm_input_write(g_terminal, " \r", 2);
  // Set after the reset: a terminal starting up leaves the screen as it is and draws
  // only what the host changes.
  vterm_screen_set_callbacks(g_screen, &kScreenCallbacks, nullptr);
}

// Ends the Esc already written and asks for the device attributes instead.
constexpr char kIdentify[] = "[c";

void write(const char* bytes, size_t length) {
  if (!g_terminal) start();
  vterm_input_write(g_terminal, bytes, length);
  // Some characters change a cell without a damage report (a combining mark with nothing
  // to combine with, a replacement after a C1 control): after non-ASCII bytes the cells
  // at and before the cursor are drawn anyway.
  if (static_cast<uint8_t>(bytes[length - 1]) >= 0x80) {
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(g_terminal), &cursor);
    uint8_t defaults = defaultAttribute();
    for (int column = cursor.col > 0 ? cursor.col - 1 : 0; column <= cursor.col && column < kColumns; ++column)
      paintCell(cursor.row, column, defaults);
  }
}

// A byte through the UTF-8 check: libvterm gets whole, valid characters.
void writeChecked(uint8_t byte) {
  char out[kUtf8CheckOutput];
  if (size_t n = checkUtf8(g_utf8, byte, out)) write(out, n);
}

// The sequence being collected: the byte after its Esc ("[" for CSI, "#", "(" ...),
// and how many bytes have come since (control characters, which act in place, not counted).
struct Sequence {
  uint8_t introducer = 0;
  int bytes = 0;
  char text[4] = {};  // its first bytes after the introducer
};
Sequence g_sequence;

void noteSequenceByte(uint8_t byte) {
  if (byte < 0x20) return;
  if (afterEscape(g_passed)) {
    g_sequence = Sequence{};
    g_sequence.introducer = byte;
  } else if (beforeFinal(g_passed)) {
    if (g_sequence.bytes < 3) g_sequence.text[g_sequence.bytes] = static_cast<char>(byte);
    ++g_sequence.bytes;
  }
}

// libvterm keeps a sequence's parameters, leaders and intermediates in fixed arrays and
// writes past them when a sequence has too many (a CSI of many colons crashes it). Its
// idea of where a sequence starts can differ from ours on bad data, so the bytes that
// make up parameters are counted in every run of them, text or not: after 15 separators
// or 8 other such bytes a CAN ends whatever sequence libvterm may be collecting (in text
// it does nothing).
struct ParameterRun {
  int separators = 0, others = 0;
};
ParameterRun g_run;

void guardParameters(uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return;  // controls act in place and DEL is ignored
  if (byte >= 0x40) {
    g_run = ParameterRun{};
    return;
  }
  if (byte == ';' || byte == ':') ++g_run.separators;
  else if (byte < '0' || byte > '9') ++g_run.others;
  if (g_run.separators < 15 && g_run.others < 8) return;
  g_run = ParameterRun{};
  write("\x18", 1);
}

// Sequences written otherwise: CSI s and CSI u, the older forms of saving and restoring
// the cursor, which libvterm takes as setting margins, as Esc 7 and Esc 8 after a CAN that
// ends the sequence begun; double-width and double-height lines (Esc # 3, 4, 6), which
// the text screen cannot show, as single-width lines (Esc # 5).
const char* replacedSequence(uint8_t byte) {
  if (!beforeFinal(g_passed) || g_sequence.bytes != 1) return nullptr;
  if (g_sequence.introducer == '[' && byte == 's') return "\x18\x1b" "7";
  if (g_sequence.introducer == '[' && byte == 'u') return "\x18\x1b" "8";
  if (g_sequence.introducer == '#' && (byte == '3' || byte == '4' || byte == '6')) return "5";
  return nullptr;
}

}  // namespace

// DECCOLM (CSI ? 3 h, CSI ? 3 l) leaves the width at 80 here but clears the screen,
// homes the cursor and resets the margins, as a VT-100 does on a change of width.
bool changesWidth(uint8_t byte) {
  return (byte == 'h' || byte == 'l') && beforeFinal(g_passed) && g_sequence.introducer == '[' && g_sequence.bytes == 3 &&
         std::strncmp(g_sequence.text, "?3", 2) == 0;
}

uint8_t unixHostReceive(uint8_t byte) {
  noteSequenceByte(byte);
  guardParameters(byte);
  if (const char* instead = replacedSequence(byte)) write(instead, std::strlen(instead));
  // Esc Z (DECID) asks what Esc [ c asks; libvterm leaves it unanswered.
  else if (byte == 'Z' && afterEscape(g_passed)) write(kIdentify, sizeof kIdentify - 1);
  else {
    // A byte above 127 ends an escape or control sequence here; libvterm would keep
    // waiting for the final byte, so it is told with a CAN.
    if (byte >= 0x80 && (afterEscape(g_passed) || beforeFinal(g_passed))) write("\x18", 1);
    writeChecked(byte);
  }
  if (changesWidth(byte)) {
    static constexpr char kNewWidth[] = "\x1b[r\x1b[H\x1b[2J";
    write(kNewWidth, sizeof kNewWidth - 1);
  }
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
  // next bytes would land in, and nothing lands in the middle of one of the host's.
  auto c = static_cast<uint8_t>(ch);
  if (inSequence(g_passed)) return;
  if (c >= 0x20 || c == '\b' || c == '\t' || c == '\n' || c == '\r' || c == '\a') writeChecked(c);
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
  g_utf8 = Utf8CheckState{};
  g_sequence = Sequence{};
  g_run = ParameterRun{};
}
