#include "capture/scrollback.h"

#include <algorithm>
#include <cstdio>

#include "pc/dos.h"
#include "pc/video.h"
#include "services/critical_error.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "ui/prompts.h"
#include "ui/window.h"

namespace {

constexpr uint8_t kCr = 13, kLf = 10, kEsc = 27;
constexpr int kRows = 21;           // the text window's height
constexpr int kColumns = 80;
constexpr int kBreakAfter = 79;     // printable characters counted before a forced CR
constexpr size_t kFileBlock = 1000;

struct ScrollbackBuffer {
  uint16_t start;                   // the oldest byte
  uint16_t end;                     // the next free cell
  uint16_t viewPos;
  uint16_t lastDown;                // the viewer's last move was downward
  uint16_t viewRow;                 // 0: nothing shown yet
  uint8_t buffer[kScrollbackSize];
};

ScrollbackBuffer g_ring{};
uint16_t g_lineLength = 0;

uint16_t forward(uint16_t i) { return i == kScrollbackSize - 1 ? 0 : static_cast<uint16_t>(i + 1); }
uint16_t backward(uint16_t i) { return i == 0 ? kScrollbackSize - 1 : static_cast<uint16_t>(i - 1); }

void store(uint8_t ch) {
  g_ring.buffer[g_ring.end] = ch;
  g_ring.end = forward(g_ring.end);
  if (g_ring.end == g_ring.start) g_ring.start = forward(g_ring.start);
}

// --- The viewer -----------------------------------------------------------------------

enum class Way { Down, Up };

// Walks viewPos over one line in the given direction and leaves it on the CR that ends the
// line (or at the limit: end going down, start going up). A walk that starts on a CR
// crosses it first. With `line`, the line's characters are collected in walking order;
// the free cell at end is no text.
void walkLine(Way way, std::string* line) {
  uint16_t& pos = g_ring.viewPos;
  uint16_t limit = way == Way::Down ? g_ring.end : g_ring.start;
  int n = g_ring.buffer[pos] == kCr ? 2 : 1;
  for (;;) {
    uint8_t b = g_ring.buffer[pos];
    if (b == kCr) --n;
    else if (line && pos != g_ring.end) line->push_back(static_cast<char>(b));
    if (pos == limit) n = 0;
    if (n <= 0) return;
    pos = way == Way::Down ? forward(pos) : backward(pos);
  }
}

// Row `row` of the text window cleared and `text` drawn on it; cells are written one by
// one so that a full 80-character line never wraps or scrolls the window.
void drawRow(int row, const std::string& text) {
  uint8_t attr = currentAttr();
  putCharAttr(1, row, kColumns, ' ', attr);
  int count = std::min<int>(static_cast<int>(text.size()), kColumns);
  for (int col = 1; col <= count; ++col) putCharAttr(col, row, 1, text[col - 1], attr);
  gotoXY(1, row);
}

void lineDown() {
  if (!g_ring.lastDown) walkLine(Way::Down, nullptr);
  g_ring.lastDown = 1;
  if (g_ring.viewPos == g_ring.end) return;
  std::string line;
  walkLine(Way::Down, &line);
  if (++g_ring.viewRow > kRows) {
    g_ring.viewRow = kRows;
    scrollRegionUp(1, 1, kColumns, kRows, 1);
  }
  drawRow(g_ring.viewRow, line);
}

void lineUp() {
  if (g_ring.lastDown) walkLine(Way::Up, nullptr);
  g_ring.lastDown = 0;
  if (g_ring.viewPos == g_ring.start) return;
  std::string line;
  walkLine(Way::Up, &line);
  std::reverse(line.begin(), line.end());
  if (g_ring.viewRow <= 1) {
    // An empty line at the top of the text window; the rows below move down.
    pc::scrollDown(0, 0, kRows - 1, kColumns - 1, 1, currentAttr());
    g_ring.viewRow = 1;
  } else {
    --g_ring.viewRow;
  }
  drawRow(g_ring.viewRow, line);
}

void pageUp() {
  for (int i = 0; i < kRows - 1; ++i) lineUp();
}

void pageDown() {
  int lines = g_ring.viewRow == 0 ? kRows : kRows - 1;
  for (int i = 0; i < lines; ++i) lineDown();
}

// Home (from the oldest line) or End (back from the newest).
void viewFrom(uint16_t pos, bool fromTop) {
  g_ring.viewPos = pos;
  g_ring.lastDown = 1;
  g_ring.viewRow = 0;
  clearWindow();
  if (fromTop) pageDown();
  else pageUp();
}

// --- Writing the buffer to a file -------------------------------------------------------

bool writeBlock(pc::dos::File* file, const std::string& block) {
  return pc::dos::write(file, block.data(), block.size()) == block.size();
}

void writeToFile() {
  char name[51] = "";
  static const int kAccepted[] = {0, pc::dos::kErrNoEntry};
  if (!promptFileName(name, "Write ScrollBack Buffer", "Enter [Drive:][Path\\]Filename", 50, 2, kAccepted))
    return;
  clearCriticalError();
  pc::dos::File* file = pc::dos::open(name, "at");
  if (!file) {
    if (!criticalErrorOccurred()) showError("Error opening Scroll Back file");
    clearCriticalError();
    return;
  }
  clearCriticalError();
  // Each CR gets an LF after it; text mode stores that LF as CR LF.
  std::string block;
  block.reserve(kFileBlock + 2);
  bool written = true;
  for (uint16_t i = g_ring.start; i != g_ring.end; i = forward(i)) {
    block.push_back(static_cast<char>(g_ring.buffer[i]));
    if (g_ring.buffer[i] == kCr) block.push_back(static_cast<char>(kLf));
    if (block.size() >= kFileBlock) {
      written = writeBlock(file, block) && written;
      block.clear();
    }
  }
  if (!block.empty()) written = writeBlock(file, block) && written;
  written = pc::dos::close(file) == 0 && written;
  // A file that did not get the text (a full disk) is told, not passed over in silence.
  if (!written && !criticalErrorOccurred()) showErrorCode(pc::dos::dosError());
  clearCriticalError();
}

}  // namespace

void scrollbackAdd(uint8_t ch) {
  if (ch == kCr) {
    g_lineLength = 0;
  } else {
    if (ch < 32 || ch > 126) return;
    if (++g_lineLength > kBreakAfter) scrollbackAdd(kCr);
  }
  store(ch);
}

void scrollbackView() {
  g_ring.viewPos = g_ring.start;
  g_ring.lastDown = 1;
  g_ring.viewRow = 0;
  g_ring.buffer[g_ring.end] = ' ';
  openWindow(1, 22, 80, 25, {.frameStyle = 1, .frameColor = 14, .backColor = 0, .foreColor = 4}, "Scroll Back Buffer");
  writeAt(10, 2, 3, "Use Arrow keys, PgUp, PgDn, Home, or End to move about,");
  writeAt(10, 3, 3, "'W' to write buffer to file, or press <Esc> to Exit");
  openWindow(1, 1, 80, 21, {.frameStyle = 0, .frameColor = 7, .backColor = 1, .foreColor = 7});
  pageDown();
  int previous = 0;
  for (;;) {
    int key = getKey();
    if (key == kEsc) break;
    if (key == 'W' || key == 'w') {
      writeToFile();
      continue;
    }
    if (key != 0) continue;
    int scan = getKey();
    switch (scan) {
      case kKeyHome:
        if (previous != kKeyHome) viewFrom(g_ring.start, true);
        break;
      case kKeyEnd:
        if (previous != kKeyEnd) viewFrom(g_ring.end, false);
        break;
      case kKeyUp: lineUp(); break;
      case kKeyDown: lineDown(); break;
      case kKeyPgUp: pageUp(); break;
      case kKeyPgDn: pageDown(); break;
      default: continue;  // ignored, and the previous key is still the previous key
    }
    previous = scan;
  }
  closeWindow();
  closeWindow();
}

std::string scrollbackText() {
  std::string text;
  for (uint16_t i = g_ring.start; i != g_ring.end; i = forward(i)) text.push_back(static_cast<char>(g_ring.buffer[i]));
  return text;
}

void resetScrollback() {
  g_ring = ScrollbackBuffer{};
  g_lineLength = 0;
}
