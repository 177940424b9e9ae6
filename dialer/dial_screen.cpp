/*
 * Shows the phone directory as a scrolling list and turns keys into movements, directory commands
 * or a request to dial. showDialScreen reads the keys and sends extended ones to
 * dialScreenNavigationKey and ordinary ones to commandKey; dialing starts after its windows are
 * closed. The functions share the state in phoneDirectory(): the list's current node, the top of
 * the page and the selected ordinal, row and node. drawEntryLine draws the current node and
 * records the selected row and node when the ordinals match, so both must be set before it is
 * called.
 */
#include "dialer/dial_screen.h"

#include "dialer/dialer.h"
#include "dialer/directory_commands.h"
#include "dialer/phone_directory.h"
#include "pc/video.h"
#include "services/date_time.h"
#include "ui/keys.h"
#include "services/sound.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

enum class Request { None, Dial, ManualDial };

constexpr int kHotColor = 12;
// In code page 437 this is the double right angle mark.
constexpr char kMarkChar = '\xAF';

// Opens two windows, the frame with headings and legend and the list inside it, so showDialScreen
// has to close two.
void drawLayout() {
  openWindow(1, 1, 79, 25, {.frameStyle = 1, .frameColor = 8, .backColor = 1, .foreColor = 7}, "Dial Screen");
  writeAt(5, 3, 12, "#");
  writeAt(9, 3, 12, "Name");
  writeAt(38, 3, 12, "Phone Number");
  writeAt(65, 3, 12, "Last Call");
  int width = windowWidth();
  gotoXY(1, 20);
  uint8_t saved = currentAttr();
  setTextAttribute(colorAttribute(8));
  // These are the line and tee characters of code page 437; the two tees join the rule to the left
  // and right sides of the frame.
  putRepeated('\xC4', width);
  writeCharAt(1, 20, -1, '\xC3');
  writeCharAt(width, 20, -1, '\xB4');
  setTextAttribute(saved);
  struct Legend {
    int col, row, hot;
    const char* text;
  };
  static const Legend kLegend[] = {
      {7, 22, 1, "Add"},  {13, 22, 1, "Edit"},   {20, 22, 5, "DeleTe"},   {29, 22, 1, "Call"},
      {36, 22, 1, "Info"}, {43, 22, 1, "Manual"}, {52, 22, 8, "(Un)MarK"}, {63, 22, 1, "Find"},
      {70, 22, 1, "Load"}, {29, 23, 1, "Sort"},   {36, 23, 3, "MoVe"},     {43, 23, 1, "Print"},
  };
  for (const Legend& l : kLegend) writeWithHotKey(l.col, l.row, l.hot, kHotColor, l.text);
  // With the list in a window of its own, its rows count from 1, and clearing or scrolling it
  // leaves the headings and the legend alone.
  openWindow(2, 5, 77, 19, {.frameStyle = 0, .frameColor = 7, .backColor = 1, .foreColor = 7});
}

// The list window's first row opens up (Up past the top) or goes (Down past the bottom).
void scrollList(bool down) {
  // Window coordinates count from 1, while pc::scrollDown counts from 0, hence the four
  // subtractions.
  const TextState& t = textState();
  if (down) pc::scrollDown(t.windowTop - 1, t.windowLeft - 1, t.windowBottom - 1, t.windowRight - 1, 1, currentAttr());
  else scrollRegionUp(t.windowLeft, t.windowTop, t.windowRight, t.windowBottom, 1);
}

// The selected ordinal changes first, while the current node is still the old entry, so the first
// redraw removes its highlight. After the node has moved, the second redraw highlights the new
// entry and records its row. At either end of the list nothing happens.
void moveHighlight(bool up, const ConfigRecord& config) {
  PhoneDirectory& d = phoneDirectory();
  RecordList& l = d.entries;
  if (up ? !hasPrevious(l) : !hasNext(l)) return;
  d.selectedOrdinal = static_cast<uint16_t>(d.selectedOrdinal + (up ? -1 : 1));
  int row = d.selectedRow;
  drawEntryLine(row, config);
  l.current = up ? l.current->prev : l.current->next;
  // At the edge of the page the list scrolls and the highlight keeps its row, so the top of the
  // page moves by one entry instead.
  if (up && row == 1) {
    scrollList(true);
    d.topOfPage = d.topOfPage->prev;
  } else if (!up && row == kListRows) {
    scrollList(false);
    d.topOfPage = d.topOfPage->next;
  } else {
    row += up ? -1 : 1;
  }
  drawEntryLine(row, config);
}

// Makes `node` the top of the page and the highlighted entry, and draws the page.
void showPageFrom(RecordNode* node, const ConfigRecord& config) {
  PhoneDirectory& d = phoneDirectory();
  if (!node) return;
  d.topOfPage = node;
  d.selectedOrdinal = node->ordinal;
  drawPage(config);
}

// Steps back kListRows entries from the top, so the new page ends just above the old one. Near the
// start it stops at the first entry. The record copied into scratch is not used.
void pageUp(const ConfigRecord& config) {
  RecordList& l = phoneDirectory().entries;
  l.current = phoneDirectory().topOfPage;
  DirectoryEntry scratch;
  for (int i = 0; i < kListRows && previous(l, &scratch); ++i) {
  }
  showPageFrom(l.current, config);
}

// Guards the commands that act on the highlighted entry; on an empty directory they only sound the
// bad-key tone.
bool needsEntry() {
  if (count(phoneDirectory().entries) > 0) return true;
  soundBadKey();
  return false;
}

// One ordinary key of the screen: the request that ends it, or None to go on.
Request commandKey(int key, ConfigRecord& config) {
  // Letters arrive in upper case from showDialScreen. Commands without the needsEntry test also
  // run on an empty directory.
  switch (key) {
    case 13:
    case 'C': return needsEntry() ? Request::Dial : Request::None;
    case 'M': return Request::ManualDial;
    case ' ':
    case 'K': if (needsEntry()) markCommand(config); break;
    case 'A': addCommand(config); break;
    case 'E': if (needsEntry()) editCommand(config); break;
    case 'I': if (needsEntry()) infoCommand(config); break;
    case 'T': if (needsEntry()) deleteCommand(config); break;
    case 'F': findCommand(config); break;
    case 'L': loadCommand(config); break;
    case 'S': sortCommand(config); break;
    case 'V': if (needsEntry()) moveCommand(config); break;
    case 'P': printCommand(config); break;
    default: break;
  }
  return Request::None;
}

}  // namespace

void drawEntryLine(int row, const ConfigRecord& config) {
  PhoneDirectory& d = phoneDirectory();
  DirectoryEntry e;
  // Without a current entry nothing is drawn, and the selected row and node keep their values.
  if (!currentEntry(e)) return;
  uint8_t saved = currentAttr();
  if (currentOrdinal(d.entries) == d.selectedOrdinal) {
    setTextAttribute(makeAttr(14, 0));
    d.selectedRow = static_cast<uint16_t>(row);
    d.selectedNode = d.entries.current;
  } else {
    setTextAttribute(colorAttribute(7));
  }
  writeAt(2, row, -1, formatIntRight(currentOrdinal(d.entries), 3));
  writeAt(5, row, -1, "   ");
  writeAt(8, row, -1, padRight(e.name, 25));
  writeAt(33, row, -1, "   ");
  writeAt(36, row, -1, padRight(e.number, 25));
  writeAt(61, row, -1, "   ");
  writeAt(64, row, -1, restyleDate(e.lastCallDate, config.dateFormat));
  writeAt(72, row, -1, " ");
  // The mark goes into the blank gap between number and name, so it is written after the blanks.
  // An unmarked entry gets a space, which removes an old mark.
  if (e.marked) writeCharAt(6, row, 12, kMarkChar);
  else writeCharAt(6, row, -1, ' ');
  setTextAttribute(saved);
}

void drawPage(const ConfigRecord& config) {
  PhoneDirectory& d = phoneDirectory();
  RecordList& l = d.entries;
  rewind(l);
  // Without a top of page, the page starts at the head of the list. If there is still no node the
  // directory is empty, and the window stays blank.
  if (!d.topOfPage) d.topOfPage = l.head;
  l.current = d.topOfPage;
  clearWindow();
  if (!l.current) {
    d.bottomOfPage = d.selectedNode = nullptr;
    return;
  }
  bool selectedShown = false;
  DirectoryEntry scratch;
  for (int row = 1;; ++row) {
    selectedShown = selectedShown || currentOrdinal(l) == d.selectedOrdinal;
    drawEntryLine(row, config);
    // next runs before the row test, so after a full page the current node is already the first
    // entry beyond it. With 15 rows starting at entry 1 that is entry 16, which is kept as
    // bottomOfPage and lets PgDn go on without repeating a line. On the last page the node stays
    // on the final entry.
    if (!next(l, &scratch) || row == kListRows) break;
  }
  d.bottomOfPage = l.current;
  if (!selectedShown) {
    // The highlight belongs on the page: take its first entry.
    l.current = d.topOfPage;
    d.selectedOrdinal = currentOrdinal(l);
    drawEntryLine(1, config);
  }
  gotoXY(1, d.selectedRow);
  // Drawing has moved the current node down the page; it goes back to the highlighted entry, on
  // which the commands work.
  l.current = d.selectedNode;
}

// The result is false for a scan code that has no meaning here. Up and Down move by one entry;
// Home, End and the page keys make another entry the top of the page.
bool dialScreenNavigationKey(int scanCode, ConfigRecord& config) {
  PhoneDirectory& d = phoneDirectory();
  RecordList& l = d.entries;
  // Other work on the list may have moved the current node, so it is first set back to the
  // highlighted entry.
  if (d.selectedNode) l.current = d.selectedNode;
  switch (scanCode) {
    case kKeyUp: if (l.current) moveHighlight(true, config); return true;
    case kKeyDown: if (l.current) moveHighlight(false, config); return true;
    case kKeyHome: showPageFrom(l.head, config); return true;
    case kKeyEnd: showPageFrom(l.tail, config); return true;
    case kKeyPgUp: if (d.topOfPage) pageUp(config); return true;
    case kKeyPgDn: showPageFrom(d.bottomOfPage, config); return true;
    case kKeyIns: addCommand(config); return true;
    case kKeyDel: if (needsEntry()) deleteCommand(config); return true;
    default: return false;
  }
}

void showDialScreen(ConfigRecord& config, uint8_t& localEcho) {
  drawLayout();
  drawPage(config);
  Request request = Request::None;
  for (;;) {
    cursorHide();
    int key = getKey();
    // A key of 0 announces an extended key, and the next read gives its scan code. Such keys never
    // end the screen.
    if (key == 0) {
      dialScreenNavigationKey(getKey(), config);
      continue;
    }
    // Changes 'c' (99) to 'C' (67), so commandKey needs only one case for each letter.
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key == 27) break;
    request = commandKey(key, config);
    if (request != Request::None) break;
  }
  // The list window closes first and then the frame, before dialing opens anything of its own.
  // After Esc the request is still None, so neither dialing call is made.
  closeWindow();
  closeWindow();
  cursorNormal();
  if (request == Request::Dial) dialFromDirectory(config, localEcho);
  else if (request == Request::ManualDial) manualDial(config, 0);
}
