#include "terminal/unix_host.h"

#include <vterm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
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

constexpr int kColumns = pc::kTextColumns, kRows = pc::kTextRows, kCells = kColumns * kRows;

VTerm* g_terminal = nullptr;
VTermState* g_state = nullptr;
PassedTextState g_passed;
Utf8CheckState g_utf8;

// The emulation's own copy of the screen: each cell's glyph, its attribute as shown
// normally and under a screen-wide reverse (DECSCNM), and whether it is protected from
// selective erasing. Video memory shows the one or the other attribute; the copy lets the
// screen be drawn again, turned reverse and back, and saved under the alternate screen.
struct Cell {
  uint8_t glyph, attribute, inverse, guarded;
};
Cell g_cells[kCells];
Cell g_mainCells[kCells];  // the main screen while the alternate one is shown
bool g_alternate = false, g_reversed = false;

// The pen libvterm reports, and the attribute bytes it gives a glyph and an erased cell.
struct Pen {
  CellPen pen;
  bool stale = true;
  uint8_t defaults = 0;  // the default attribute the bytes were made with
  uint8_t glyph = 0x07, glyphInverse = 0x70, erased = 0x07, erasedInverse = 0x70;
};
Pen g_pen;

VTermPos g_cursor{0, 0};
bool g_cursorMoved = false;

// Video memory, looked up once for each write to libvterm (the callbacks run only then).
uint8_t* g_video = nullptr;

// The host's default colours are the terminal screen's configured ones.
uint8_t defaultAttribute() {
  return g_config ? makeAttr(g_config->textColor, g_config->backgroundColor) : uint8_t{0x07};
}

// The configured colours can change only between writes to libvterm: they are looked at
// once per write (notePenDefaults), and the callbacks recompute the bytes only when
// the pen has changed.
void notePenDefaults() {
  if (defaultAttribute() != g_pen.defaults) g_pen.stale = true;
}

void computePen() {
  uint8_t defaults = defaultAttribute();
  CellPen pen = g_pen.pen;
  g_pen.glyph = cellAttribute(pen, defaults);
  pen.reverse = !pen.reverse;
  g_pen.glyphInverse = cellAttribute(pen, defaults);
  // An erased cell takes the pen's colours only.
  CellPen colours{.fg = g_pen.pen.fg, .bg = g_pen.pen.bg};
  g_pen.erased = cellAttribute(colours, defaults);
  colours.reverse = true;
  g_pen.erasedInverse = cellAttribute(colours, defaults);
  g_pen.defaults = defaults;
  g_pen.stale = false;
}

inline void refreshPen() {
  if (g_pen.stale) computePen();
}

// The attribute a cell shows: its own, or its inverse under a screen-wide reverse.
inline uint8_t shownAttribute(const Cell& cell) { return g_reversed ? cell.inverse : cell.attribute; }

inline void setCell(int index, Cell cell) {
  g_cells[index] = cell;
  uint16_t shown = static_cast<uint16_t>(cell.glyph | shownAttribute(cell) << 8);
  static_assert(std::endian::native == std::endian::little);
  std::memcpy(g_video + index * 2, &shown, 2);  // character, then attribute
}

void showAll() {
  uint8_t* video = pc::videoMemory();
  for (int i = 0; i < kCells; ++i) {
    video[i * 2] = g_cells[i].glyph;
    video[i * 2 + 1] = shownAttribute(g_cells[i]);
  }
}

// The designations of G0..G3 ('0' is the DEC special graphics), which of them is shifted
// in, and the copy Esc 7 keeps: libvterm does not keep the character sets with the cursor,
// a VT-100 does, so they are followed here and set again on Esc 8.
struct CharacterSets {
  char designation[4] = {'B', 'B', 'B', 'B'};
  uint8_t shifted = 0;
};
CharacterSets g_sets, g_savedSets;

// DEC special graphics has a blank at 5Fh, where libvterm's table has none.
inline bool decGraphicsBlank(uint32_t ch) { return ch == '_' && g_sets.designation[g_sets.shifted] == '0'; }

int putGlyph(VTermGlyphInfo* info, VTermPos pos, void*) {
  if (static_cast<unsigned>(pos.row) >= kRows || static_cast<unsigned>(pos.col) >= kColumns) return 1;
  refreshPen();
  uint32_t ch = info->chars[0];
  uint8_t glyph;
  if (ch >= 0x20 && ch < 0x7F) glyph = ch == '_' && decGraphicsBlank(ch) ? 0xFF : static_cast<uint8_t>(ch);
  else glyph = glyphFor(ch);
  uint8_t guarded = info->protected_cell;
  int index = pos.row * kColumns + pos.col;
  setCell(index, Cell{glyph, g_pen.glyph, g_pen.glyphInverse, guarded});
  // The right half of a wide character shows as a blank.
  if (info->width == 2 && pos.col + 1 < kColumns) setCell(index + 1, Cell{' ', g_pen.glyph, g_pen.glyphInverse, guarded});
  return 1;
}

VTermRect clipped(VTermRect rect) {
  rect.start_row = std::max(rect.start_row, 0);
  rect.start_col = std::max(rect.start_col, 0);
  rect.end_row = std::min(rect.end_row, kRows);
  rect.end_col = std::min(rect.end_col, kColumns);
  return rect;
}

// Cells start..end blank, in the copy and in video memory (shown with that attribute),
// written four at a time: erasing is much of what a host's screen costs.
void fillCells(int start, int end, Cell blank, uint8_t shown) {
  static_assert(sizeof(Cell) == 4 && std::endian::native == std::endian::little);
  uint32_t cell;
  std::memcpy(&cell, &blank, sizeof cell);
  uint16_t pair = static_cast<uint16_t>(' ' | shown << 8);
  uint64_t cells = cell | static_cast<uint64_t>(cell) << 32;
  uint64_t pairs = pair * 0x0001000100010001ull;
  int index = start;
  for (; index + 4 <= end; index += 4) {
    std::memcpy(g_cells + index, &cells, 8);
    std::memcpy(g_cells + index + 2, &cells, 8);
    std::memcpy(g_video + index * 2, &pairs, 8);
  }
  for (; index < end; ++index) {
    g_cells[index] = blank;
    std::memcpy(g_video + index * 2, &pair, 2);
  }
}

int erase(VTermRect rect, int selective, void*) {
  rect = clipped(rect);
  refreshPen();
  Cell blank{' ', g_pen.erased, g_pen.erasedInverse, 0};
  uint8_t shown = shownAttribute(blank);
  uint8_t* video = g_video;
  for (int row = rect.start_row; row < rect.end_row; ++row) {
    int start = row * kColumns + rect.start_col, end = row * kColumns + rect.end_col;
    if (!selective) {
      fillCells(start, end, blank, shown);
      continue;
    }
    for (int index = start; index < end; ++index) {
      if (g_cells[index].guarded) continue;
      g_cells[index] = blank;
      video[index * 2] = ' ';
      video[index * 2 + 1] = shown;
    }
  }
  return 1;
}

// Scrolling and inserting move cells that are already drawn: video memory and the copy
// move the same way.
int moveRect(VTermRect dest, VTermRect src, void*) {
  uint8_t* video = g_video;
  int width = src.end_col - src.start_col, rows = src.end_row - src.start_row;
  if (width <= 0 || rows <= 0) return 1;
  if (width == kColumns) {  // whole rows lie one after the other: one move
    int to = dest.start_row * kColumns, from = src.start_row * kColumns;
    std::memmove(video + to * 2, video + from * 2, static_cast<size_t>(rows) * kColumns * 2);
    std::memmove(g_cells + to, g_cells + from, static_cast<size_t>(rows) * kColumns * sizeof(Cell));
    return 1;
  }
  auto line = [&](int i) {
    int to = (dest.start_row + i) * kColumns + dest.start_col, from = (src.start_row + i) * kColumns + src.start_col;
    std::memmove(video + to * 2, video + from * 2, static_cast<size_t>(width) * 2);
    std::memmove(g_cells + to, g_cells + from, static_cast<size_t>(width) * sizeof(Cell));
  };
  if (dest.start_row > src.start_row)
    for (int i = rows - 1; i >= 0; --i) line(i);
  else
    for (int i = 0; i < rows; ++i) line(i);
  return 1;
}

// One axis of a scroll by `by` (towards the start when positive): the source span loses
// its first `by` places and the destination its last, or the other way round.
void shiftSpan(int by, int& srcStart, int& srcEnd, int& destStart, int& destEnd) {
  if (by >= 0) {
    srcStart += by;
    destEnd -= by;
  } else {
    destStart -= by;
    srcEnd += by;
  }
}

// Scrolls a rectangle up by `downward` rows (down when negative) and left by `rightward`
// columns, erasing what is uncovered with the pen's colours.
int scrollRect(VTermRect rect, int downward, int rightward, void*) {
  rect = clipped(rect);
  int rows = rect.end_row - rect.start_row, columns = rect.end_col - rect.start_col;
  if (rows <= 0 || columns <= 0) return 1;
  if (std::abs(downward) >= rows || std::abs(rightward) >= columns) return erase(rect, 0, nullptr);
  VTermRect src = rect, dest = rect;
  shiftSpan(downward, src.start_row, src.end_row, dest.start_row, dest.end_row);
  shiftSpan(rightward, src.start_col, src.end_col, dest.start_col, dest.end_col);
  moveRect(dest, src, nullptr);
  if (downward > 0) erase(VTermRect{rect.end_row - downward, rect.end_row, rect.start_col, rect.end_col}, 0, nullptr);
  else if (downward < 0) erase(VTermRect{rect.start_row, rect.start_row - downward, rect.start_col, rect.end_col}, 0, nullptr);
  if (rightward > 0) erase(VTermRect{rect.start_row, rect.end_row, rect.end_col - rightward, rect.end_col}, 0, nullptr);
  else if (rightward < 0) erase(VTermRect{rect.start_row, rect.end_row, rect.start_col, rect.start_col - rightward}, 0, nullptr);
  return 1;
}

// The cursor is put on the screen once a write is done, not at every character.
int moveCursor(VTermPos pos, VTermPos, int, void*) {
  g_cursor = pos;
  g_cursorMoved = true;
  return 1;
}

void placeCursor() {
  if (!g_cursorMoved) return;
  g_cursorMoved = false;
  gotoXY(g_cursor.col + 1, g_cursor.row + 1);
}

int initPen(void*) {
  g_pen.pen = CellPen{};
  vterm_state_get_default_colors(g_state, &g_pen.pen.fg, &g_pen.pen.bg);
  g_pen.stale = true;
  return 1;
}

int setPenAttr(VTermAttr attr, VTermValue* value, void*) {
  CellPen& pen = g_pen.pen;
  switch (attr) {
    case VTERM_ATTR_BOLD: pen.bold = value->boolean; break;
    case VTERM_ATTR_UNDERLINE: pen.underline = value->number != 0; break;
    case VTERM_ATTR_BLINK: pen.blink = value->boolean; break;
    case VTERM_ATTR_REVERSE: pen.reverse = value->boolean; break;
    case VTERM_ATTR_FOREGROUND: pen.fg = value->color; break;
    case VTERM_ATTR_BACKGROUND: pen.bg = value->color; break;
    default: return 1;
  }
  g_pen.stale = true;
  return 1;
}

int setTermProp(VTermProp prop, VTermValue* value, void*) {
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      if (value->boolean) cursorNormal();
      else cursorHide();
      break;
    case VTERM_PROP_ALTSCREEN:
      // The main screen is kept on the way in (libvterm then erases the alternate one)
      // and shown again on the way out.
      if (value->boolean == g_alternate) break;
      g_alternate = value->boolean;
      if (g_alternate) std::memcpy(g_mainCells, g_cells, sizeof g_cells);
      else {
        std::memcpy(g_cells, g_mainCells, sizeof g_cells);
        showAll();
      }
      break;
    case VTERM_PROP_REVERSE:
      if (value->boolean == g_reversed) break;
      g_reversed = value->boolean;
      showAll();
      break;
    default: break;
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

const VTermStateCallbacks kStateCallbacks = {
    .putglyph = putGlyph,
    .movecursor = moveCursor,
    .scrollrect = scrollRect,
    .moverect = moveRect,
    .erase = erase,
    .initpen = initPen,
    .setpenattr = setPenAttr,
    .settermprop = setTermProp,
    .bell = bell,
    .resize = nullptr,
    .setlineinfo = nullptr,
};

// The copy starts blank in the default colours, as libvterm's screen did; video memory is
// left as it is (a terminal starting up draws only what the host changes).
void blankScreen() {
  refreshPen();
  for (Cell& cell : g_cells) cell = Cell{' ', g_pen.erased, g_pen.erasedInverse, 0};
}

void start() {
  g_terminal = vterm_new(kRows, kColumns);
  vterm_set_utf8(g_terminal, 1);
  vterm_output_set_callback(g_terminal, reply, nullptr);
  g_state = vterm_obtain_state(g_terminal);
  g_video = pc::videoMemory();
  vterm_state_reset(g_state, 1);
  // REP (CSI b) repeats the last character shown and never returns when none has been:
  // a blank shown and the cursor back make sure there is one (before the callbacks, so
  // the screen does not see it).
  vterm_input_write(g_terminal, " \r", 2);
  initPen(nullptr);
  blankScreen();
  vterm_state_set_callbacks(g_state, &kStateCallbacks, nullptr);
}

// Ends the Esc already written and asks for the device attributes instead.
constexpr char kIdentify[] = "[c";

// What goes to libvterm is gathered and written in one piece when a run of received
// bytes is done (or before something needs the screen as it stands): libvterm costs
// about as much again per call as per byte.
char g_pending[4096];
size_t g_pendingLength = 0;

void feed(const char* bytes, size_t length) {
  notePenDefaults();
  g_video = pc::videoMemory();
  vterm_input_write(g_terminal, bytes, length);
}

void flush() {
  if (g_pendingLength != 0) {
    feed(g_pending, g_pendingLength);
    g_pendingLength = 0;
  }
  placeCursor();
}

void write(const char* bytes, size_t length) {
  if (!g_terminal) start();
  if (g_pendingLength + length > sizeof g_pending) flush();
  if (length > sizeof g_pending) {
    feed(bytes, length);
    return;
  }
  std::memcpy(g_pending + g_pendingLength, bytes, length);
  g_pendingLength += length;
}

inline void writeByte(char ch) {
  if (g_pendingLength == sizeof g_pending) flush();
  g_pending[g_pendingLength++] = ch;
}

// libvterm decodes the text that follows a non-ASCII character in the same write as
// UTF-8, past the character set shifted in (DEC graphics, the British set): while one
// other than ASCII is in use, the text after such a character goes in a write of its own.
inline bool otherSetInUse() { return g_sets.designation[g_sets.shifted] != 'B'; }

inline void endWriteAfterNonAscii() {
  if (otherSetInUse()) flush();
}

// A byte through the UTF-8 check: libvterm gets whole, valid characters.
void writeChecked(uint8_t byte) {
  if (byte < 0x80 && g_utf8.count == 0) {
    if (!g_terminal) start();
    writeByte(static_cast<char>(byte));
    return;
  }
  char out[kUtf8CheckOutput];
  size_t n = checkUtf8(g_utf8, byte, out);
  if (n == 0) return;
  // A cut-short character's replacement may come with the ASCII byte that cut it.
  size_t characters = static_cast<uint8_t>(out[n - 1]) < 0x80 ? n - 1 : n;
  write(out, characters);
  endWriteAfterNonAscii();
  if (characters < n) write(out + characters, 1);
}

// The sequence being collected: the byte after its Esc ("[" for CSI, "#", "(" ...),
// and how many bytes have come since (control characters, which act in place, not counted).
struct Sequence {
  uint8_t introducer = 0;
  int bytes = 0;
  char text[6] = {};  // its first bytes after the introducer
};
Sequence g_sequence;

void noteSequenceByte(uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return;
  if (afterEscape(g_passed)) {
    g_sequence = Sequence{};
    g_sequence.introducer = byte;
  } else if (beforeFinal(g_passed)) {
    if (g_sequence.bytes < 5) g_sequence.text[g_sequence.bytes] = static_cast<char>(byte);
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

// A printable byte counted; true when the run it belongs to has grown long enough for
// the CAN.
inline bool endsParameterRun(uint8_t byte) {
  if (byte >= 0x40) {
    g_run = ParameterRun{};
    return false;
  }
  if (byte == ';' || byte == ':') ++g_run.separators;
  else if (byte < '0' || byte > '9') ++g_run.others;
  if (g_run.separators < 15 && g_run.others < 8) return false;
  g_run = ParameterRun{};
  return true;
}

void guardParameters(uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return;  // controls act in place and DEL is ignored
  if (endsParameterRun(byte)) write("\x18", 1);
}

// Sequences written otherwise, after a CAN that ends the one begun: CSI s and CSI u, the
// older forms of saving and restoring the cursor, which libvterm takes as setting margins,
// as Esc 7 and Esc 8; the older alternate screen 47 as 1047. Double-width and
// double-height lines (Esc # 3, 4, 6), which the text screen cannot show, as single-width
// lines (Esc # 5).
const char* replacedSequence(uint8_t byte) {
  if (!beforeFinal(g_passed)) return nullptr;
  // The older alternate screen (CSI ? 47 h/l), which libvterm does not know, as 1047.
  if (g_sequence.introducer == '[' && g_sequence.bytes == 4 && std::strncmp(g_sequence.text, "?47", 3) == 0) {
    if (byte == 'h') return "\x18\x1b[?1047h";
    if (byte == 'l') return "\x18\x1b[?1047l";
  }
  if (g_sequence.bytes != 1) return nullptr;
  if (g_sequence.introducer == '[' && byte == 's') return "\x18\x1b" "7";
  if (g_sequence.introducer == '[' && byte == 'u') return "\x18\x1b" "8";
  if (g_sequence.introducer == '#' && (byte == '3' || byte == '4' || byte == '6')) return "5";
  return nullptr;
}

// DECCOLM (CSI ? 3 h, CSI ? 3 l) leaves the width at 80 here but clears the screen,
// homes the cursor and resets the margins, as a VT-100 does on a change of width.
bool changesWidth(uint8_t byte) {
  return (byte == 'h' || byte == 'l') && beforeFinal(g_passed) && g_sequence.introducer == '[' && g_sequence.bytes == 3 &&
         std::strncmp(g_sequence.text, "?3", 2) == 0;
}

// Follows what a byte does to the character sets; true when libvterm must be given them
// again (restored by Esc 8 or CSI u, reset by DECSTR).
bool followCharacterSets(uint8_t byte) {
  if (byte == 0x0F || byte == 0x0E) {  // SI, SO act inside sequences too
    g_sets.shifted = byte == 0x0E;
    return false;
  }
  if (afterEscape(g_passed)) {
    switch (byte) {
      case '7': g_savedSets = g_sets; break;
      case '8': g_sets = g_savedSets; return true;
      case 'c': g_sets = g_savedSets = CharacterSets{}; break;
      case 'n': g_sets.shifted = 2; break;
      case 'o': g_sets.shifted = 3; break;
      default: break;
    }
    return false;
  }
  if (!beforeFinal(g_passed) || byte < 0x30) return false;
  if (g_sequence.introducer == '[' && g_sequence.bytes == 2 && g_sequence.text[0] == '!' && byte == 'p') {
    // DECSTR: libvterm's soft reset keeps the designations, a VT-100's does not.
    g_sets = CharacterSets{};
    return true;
  }
  // Saving the cursor with the alternate screen (1049) or alone (1048) saves them too.
  if (g_sequence.introducer == '[' && g_sequence.bytes == 6 && (byte == 'h' || byte == 'l') &&
      (std::strncmp(g_sequence.text, "?1049", 5) == 0 || std::strncmp(g_sequence.text, "?1048", 5) == 0)) {
    if (byte == 'l') {
      g_sets = g_savedSets;
      return true;
    }
    g_savedSets = g_sets;
    return false;
  }
  if (g_sequence.bytes != 1) return false;
  static constexpr char kDesignators[] = "()*+";
  if (const char* at = std::strchr(kDesignators, g_sequence.introducer); at && g_sequence.introducer != 0)
    g_sets.designation[at - kDesignators] = static_cast<char>(byte);
  else if (g_sequence.introducer == '[' && byte == 's' && g_sequence.text[0] == 's') g_savedSets = g_sets;
  else if (g_sequence.introducer == '[' && byte == 'u' && g_sequence.text[0] == 'u') {
    g_sets = g_savedSets;
    return true;
  }
  return false;
}

// The character sets given to libvterm again, as they were saved.
void restoreCharacterSets() {
  static constexpr char kShifts[4][3] = {"\x0f", "\x0e", "\x1bn", "\x1bo"};
  char text[16] = {};
  int n = 0;
  for (int g = 0; g < 4; ++g) {
    text[n++] = '\x1b';
    text[n++] = "()*+"[g];
    text[n++] = g_sets.designation[g];
  }
  for (const char* c = kShifts[g_sets.shifted]; *c; ++c) text[n++] = *c;
  write(text, static_cast<size_t>(n));
}

inline bool sameSets(const CharacterSets& a, const CharacterSets& b) {
  return a.shifted == b.shifted && std::memcmp(a.designation, b.designation, sizeof a.designation) == 0;
}

// A full reset (Esc c) erases the main screen and ends the alternate one, the screen-wide
// reverse and a hidden cursor; libvterm reports none of these.
void fullReset() {
  g_alternate = false;
  if (g_reversed) {
    g_reversed = false;
    showAll();
  }
  cursorNormal();
}

// One received byte into what is gathered for libvterm; the character to pass on.
uint8_t take(uint8_t byte) {
  // A parameter of a control sequence (digits, separators, leaders) only counts and goes
  // on: the other guards act on Esc, controls and final bytes.
  if (g_passed.phase == kPassedControl && byte >= 0x30 && byte < 0x40) {
    noteSequenceByte(byte);
    if (endsParameterRun(byte)) write("\x18", 1);
    writeChecked(byte);
    return 0;
  }
  noteSequenceByte(byte);
  guardParameters(byte);
  CharacterSets before = g_sets;
  bool restoresSets = followCharacterSets(byte);
  if (!sameSets(before, g_sets)) {
    // The glyphs gathered so far are drawn in the character sets they came in.
    std::swap(before, g_sets);
    if (g_terminal) flush();
    std::swap(before, g_sets);
  }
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
  if (restoresSets) restoreCharacterSets();
  if (byte == 'c' && afterEscape(g_passed)) {
    if (g_terminal) flush();
    fullReset();
  }
  return passedText(g_passed, byte);
}

// Bytes in text that take would only hand on and pass on: printable ASCII, and the
// controls other than Esc, BEL and the shifts SO and SI.
constexpr bool plainInText(uint8_t byte) {
  return (byte >= 0x20 && byte < 0x7F) || (byte < 0x20 && byte != 0x1B && byte != 0x07 && byte != 0x0E && byte != 0x0F);
}

struct PlainTable {
  bool plain[256];
  constexpr PlainTable() : plain{} {
    for (int b = 0; b < 256; ++b) plain[b] = plainInText(static_cast<uint8_t>(b));
  }
};
constexpr PlainTable kPlain;

// From bytes[i] on, the text that goes on as it is, most of what a host sends: plain
// bytes and whole, valid UTF-8 characters, written in one piece and passed on. Of the
// guards in take only the parameter count acts on them (and a UTF-8 character, as any
// byte from 40h up, ends a run of parameters). Returns where it stopped.
size_t takeText(const uint8_t* bytes, size_t i, size_t count, uint8_t* passed) {
  const char* text = reinterpret_cast<const char*>(bytes);
  size_t from = i;
  while (i < count) {
    uint8_t byte = bytes[i];
    if (kPlain.plain[byte]) {
      passed[i] = byte;
      ++i;
      if (byte < 0x20 || !endsParameterRun(byte)) continue;
      write(text + from, i - from);
      write("\x18", 1);
      from = i;
    } else if (size_t length = byte >= 0x80 ? wholeUtf8Character(bytes + i, count - i) : 0) {
      g_run = ParameterRun{};
      for (size_t end = i + length; i < end; ++i) passed[i] = bytes[i];
      if (otherSetInUse()) {
        write(text + from, i - from);
        from = i;
        flush();
      }
    } else {
      break;
    }
  }
  if (i > from) write(text + from, i - from);
  return i;
}

}  // namespace

void unixHostReceiveRun(const uint8_t* bytes, size_t count, uint8_t* passed) {
  size_t i = 0;
  while (i < count) {
    if (!inSequence(g_passed) && g_utf8.count == 0) {
      i = takeText(bytes, i, count, passed);
      if (i == count) break;
    }
    passed[i] = take(bytes[i]);
    ++i;
  }
  if (g_terminal) flush();
}

uint8_t unixHostReceive(uint8_t byte) {
  uint8_t passed = 0;
  unixHostReceiveRun(&byte, 1, &passed);
  return passed;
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
  if (c >= 0x20 || c == '\b' || c == '\t' || c == '\n' || c == '\r' || c == '\a') {
    writeChecked(c);
    flush();
  }
}

void clearUnixHostScreen() {
  // CAN first ends any sequence the host left unfinished.
  static constexpr char kClear[] = "\x18\x1b[H\x1b[2J";
  write(kClear, sizeof kClear - 1);
  flush();
}

void redrawUnixHostScreen() {
  if (g_terminal) showAll();
}

void resetUnixHost() {
  if (g_terminal) vterm_free(g_terminal);
  g_terminal = nullptr;
  g_state = nullptr;
  g_pendingLength = 0;
  g_alternate = g_reversed = false;
  g_pen = Pen{};
  g_cursorMoved = false;
  g_sets = g_savedSets = CharacterSets{};
  g_passed = PassedTextState{};
  g_utf8 = Utf8CheckState{};
  g_sequence = Sequence{};
  g_run = ParameterRun{};
}
