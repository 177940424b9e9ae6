/*
 * Carries out the dial screen's commands on the phone directory: marking, adding, deleting,
 * editing, searching, loading, sorting and moving entries. The list has a current position of its
 * own, separate from selectedNode, so commands that act on the highlight first move the list
 * there, then work on a copy of the entry and store it back. Deleting, finding and sorting also
 * adjust the page fields before drawPage, which starts at topOfPage. Deleting, sorting and moving
 * set the changed flag, while editing and loading save the phone file at once.
 */
#include "dialer/directory_commands.h"

#include <cstring>
#include <string>

#include "common/padded_text.h"
#include "dialer/dial_screen.h"
#include "dialer/entry_editor.h"
#include "dialer/phone_directory.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"
#include "ui/prompts.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

PhoneDirectory& dir() { return phoneDirectory(); }

void toSelected() {
  if (dir().selectedNode) dir().entries.current = dir().selectedNode;
}

// Moves the list to the highlight twice: drawEntryLine draws the current entry, and the second
// call puts the list back there whatever the drawing did to its position.
void redrawSelectedLine(const ConfigRecord& config) {
  toSelected();
  drawEntryLine(dir().selectedRow, config);
  toSelected();
}

// Folds a to z alone; other bytes stay as they are, so accented letters match by exact byte.
std::string upperCopy(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The needle must already be in upper case, as just the entry's texts are folded here. An empty
// needle matches every entry.
bool entryMatches(const DirectoryEntry& e, const std::string& needle) {
  return upperCopy(e.name).find(needle) != std::string::npos ||
         upperCopy(e.number).find(needle) != std::string::npos;
}

// Compares addresses without reading through node, so it can be asked about an entry that may
// already have been removed.
bool nodeInList(const RecordNode* node) {
  for (const RecordNode* n = dir().entries.head; n; n = n->next)
    if (n == node) return true;
  return false;
}

// Sort keys: offset and length of the compared bytes in the entry.
struct SortKey {
  int key, offset, length;
};
// Offsets count bytes from the start of a stored entry and must follow its layout: the name takes
// 3 to 28, so the number starts at 29. L depends on dates kept year first, which puts them in
// calendar order within a century when compared as bytes.
constexpr SortKey kSortKeys[] = {{'B', 3, 26}, {'P', 29, 26}, {'T', 1, 2}, {'L', 109, 15}};

// The hot keys are the first letters B, P, T and L, the same values as in kSortKeys, so a new line
// here needs a key there too. A result of 27 means Esc.
int pickSortKey() {
  PickList list{};
  list.itemCount = 4;
  list.itemWidth = 16;
  list.left = 32;
  list.top = 11;
  const char* items[] = {"BBS Name", "Phone Number", "Times Called", "Last Date Called"};
  for (int i = 0; i < 4; ++i) {
    std::strcpy(list.items[i], items[i]);
    list.hotKeys[i] = items[i][0];
    list.hotPositions[i] = 1;
  }
  return pickFromList(list, 14);
}

int pickOrder() {
  PickList list{};
  std::strcpy(list.title, "Order?");
  list.itemCount = 2;
  list.itemWidth = 10;
  list.left = 34;
  list.top = 11;
  std::strcpy(list.items[0], "Ascending");
  std::strcpy(list.items[1], "Decending");
  list.hotKeys[0] = 'A';
  list.hotKeys[1] = 'D';
  list.hotPositions[0] = list.hotPositions[1] = 1;
  return pickFromList(list, 14);
}

}  // namespace

// markedCount has to stay in step with the marks, because dialFromDirectory chooses its mode by
// that count without looking at the entries.
void markCommand(ConfigRecord& config) {
  PhoneDirectory& d = dir();
  toSelected();
  DirectoryEntry e;
  if (!currentEntry(e)) return;
  e.marked = !e.marked;
  if (e.marked) ++d.markedCount;
  else if (d.markedCount > 0) --d.markedCount;
  storeCurrentEntry(e);
  redrawSelectedLine(config);
}

void addCommand(ConfigRecord& config) {
  toSelected();
  if (addEntry(config.defaultPhoneEntry)) drawPage(config);
}

void deleteCommand(ConfigRecord& config) {
  PhoneDirectory& d = dir();
  if (!askYesNo("Delete Item?", false, 14)) return;
  toSelected();
  RecordList& l = d.entries;
  // Noted before the removal, since removeCurrent takes away the node that the page pointers are
  // compared with.
  bool wasTop = l.current == d.topOfPage, wasBottom = l.current == d.bottomOfPage;
  DirectoryEntry e;
  if (currentEntry(e) && e.marked && d.markedCount > 0) --d.markedCount;
  removeCurrent(l);
  d.selectedNode = l.current;
  if (wasTop) d.topOfPage = l.current;
  if (count(l) == 0) {
    // An emptied list has no node left to point at, so the page fields are cleared before addEntry
    // is asked for a new entry.
    d.topOfPage = d.bottomOfPage = d.selectedNode = nullptr;
    d.selectedRow = 1;
    addEntry(config.defaultPhoneEntry);
  } else if (wasBottom && d.topOfPage->prev) {
    // The page has lost its bottom entry, so it now starts one entry earlier, provided there is
    // one.
    d.topOfPage = d.topOfPage->prev;
  }
  d.selectedOrdinal = currentOrdinal(l);
  d.changed = 1;
  drawPage(config);
}

void editCommand(ConfigRecord& config) {
  PhoneDirectory& d = dir();
  toSelected();
  DirectoryEntry e;
  if (!currentEntry(e)) return;
  // activeEntry is a copy without a link to its node, so it is recognized by name and number. The
  // test must come before the editor changes e; a duplicate with the same two fields counts as
  // well.
  bool lastCall = std::memcmp(e.name, d.activeEntry.name, sizeof e.name) == 0 &&
                  std::memcmp(e.number, d.activeEntry.number, sizeof e.number) == 0;
  if (!editPhoneEntry(e, config)) return;
  toSelected();
  storeCurrentEntry(e);
  if (lastCall) d.activeEntry = e;
  savePhoneFile(config.phoneFilePath);
  redrawSelectedLine(config);
}

void infoCommand(ConfigRecord& config) {
  toSelected();
  DirectoryEntry e;
  if (!currentEntry(e)) return;
  if (showEntryInfo(e, config)) editCommand(config);
}

void findCommand(ConfigRecord& config) {
  PhoneDirectory& d = dir();
  RecordList& l = d.entries;
  openWindow(5, 13, 72, 16, {.frameStyle = 3, .frameColor = 15, .backColor = 7, .foreColor = 1}, "Find Name/Phone");
  writeAt(4, 3, -1, "Enter name or phone number to find >");
  char text[26];
  setPaddedText(text, "");
  gotoXY(41, 3);
  int typed = editLine(text, 25, false);
  closeWindow();
  if (!typed) return;
  std::string needle = upperCopy(trimBoth(text));
  toSelected();
  savePosition(l);
  // The search covers the list from its first entry, not from the highlight.
  rewind(l);
  bool accepted = false;
  DirectoryEntry e;
  while (!accepted && next(l, &e)) {
    if (!entryMatches(e, needle)) continue;
    d.topOfPage = l.current;
    d.selectedOrdinal = currentOrdinal(l);
    // Saved before drawPage, which may move the list, so that the restore below returns to this
    // match.
    savePosition(l);
    drawPage(config);
    // Answering No accepts the match, which already stands at the top of the page.
    accepted = !askYesNo("Continue search?", false, 15);
    restorePosition(l);  // go on after the match
  }
  restorePosition(l);
  if (!accepted) showError((needle + " was not found").c_str());
}

void loadCommand(ConfigRecord& config) {
  char name[41];
  std::memcpy(name, config.phoneFilePath, sizeof name);
  name[40] = 0;
  static const int kAccepted[] = {0, 2};
  if (!promptFileName(name, "Load New Dialing List", "Enter Path/Filename of new Dialing List", 40, 2, kAccepted))
    return;
  // Written first because loading replaces the list, and because the fallback below reads this
  // same file to bring the old list back. phoneFilePath changes only after the new list has
  // loaded.
  savePhoneFile(config.phoneFilePath);
  std::string chosen = trimBoth(name);
  if (loadPhoneFile(chosen.c_str(), config.defaultPhoneEntry) == 1) {
    showInfo("Loading most recent Dialing List", 15, 1, 7, 2);
    loadPhoneFile(config.phoneFilePath, config.defaultPhoneEntry);
  } else {
    setPaddedText(config.phoneFilePath, chosen.c_str());
  }
  drawPage(config);
}

void sortCommand(ConfigRecord& config) {
  PhoneDirectory& d = dir();
  openWindow(26, 7, 53, 18, {.frameStyle = 2, .frameColor = 15, .backColor = 7, .foreColor = 0});
  writeCentered(3, -1, "Sort by...");
  int key = pickSortKey();
  // Esc in the first list skips the second, and both paths meet at the one closeWindow.
  int order = key == 27 ? 27 : pickOrder();
  closeWindow();
  if (key == 27 || order == 27) return;
  for (const SortKey& k : kSortKeys) {
    if (k.key != key) continue;
    openMessage("Sorting phone list. . .", 3, 7, 1, 2);
    sort(d.entries, k.offset, k.length, static_cast<char>(order));
    d.changed = 1;
    // The view restarts at the first entry; node, ordinal and row are set together so that they
    // agree.
    d.topOfPage = d.selectedNode = d.entries.head;
    d.selectedOrdinal = 1;
    d.selectedRow = 1;
    closeWindow();
    drawPage(config);
  }
}

void moveCommand(ConfigRecord& config) {
  PhoneDirectory& d = dir();
  openWindow(2, 21, 78, 24, {.frameStyle = 3, .frameColor = 14, .backColor = 7, .foreColor = 0});
  writeAt(15, 2, -1, "Use direction Keys to move record to new location");
  writeAt(17, 3, -1, "Press <Enter> to select location, <Esc> to exit");
  waitKey();
  closeWindow();
  cursorBlock();
  // The entry to move is remembered by its node while the navigation keys change selectedNode,
  // which becomes the target on Enter.
  RecordNode* origin = d.selectedNode;
  for (;;) {
    int key = getKey();
    if (key == 0) {
      dialScreenNavigationKey(getKey(), config);
      cursorBlock();
      if (!nodeInList(origin)) break;  // the entry to move was deleted meanwhile
      continue;
    }
    if (key == 27) break;
    if (key != 13) continue;
    RecordNode* target = d.selectedNode;
    bool forward = origin->ordinal < target->ordinal;
    // Swapping neighbours step by step keeps the order of the other entries. Moving entry 2 to 5
    // swaps 2-3, 3-4 and 4-5, so the old 3, 4 and 5 end up at 2, 3 and 4. If the target is the
    // origin, nothing is swapped.
    for (RecordNode* n = origin; n != target; n = forward ? n->next : n->prev)
      swapItems(n, forward ? n->next : n->prev);
    d.changed = 1;
    drawPage(config);
    break;
  }
  cursorNormal();
}
