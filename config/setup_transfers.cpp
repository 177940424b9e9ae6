// The transfer screens of "Protocol Setup": ASCII, Zmodem, Kermit and the external
// protocols.
#include "config/setup_items.h"
#include "config/setup_screens.h"
#include "ui/field_screen.h"
#include "ui/pick_list.h"
#include "ui/line_editor.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace {

using K = SetupItem;

// --- ASCII ------------------------------------------------------------------------------

constexpr int kAsciiNoteColor = 9;
// The gaps in the row numbers leave room for the headings that asciiItem writes on rows 6 and 15.
// Unlike Special rows on other screens, these carry a field, so one chooser can serve all four
// translation settings through offset and size.
const SetupItem kAsciiItems[] = {
    {3, "Strip High Bits?:", K::YesNo, SETUP_FIELD(asciiStripHighBits), 55, 0, 0, 0},
    {4, "Remote Abort Char (0 for none):", K::Number, SETUP_FIELD(asciiRemoteAbortChar), kSetupValueCol, 3, 0, 255,
     "(ASCII Value)", 40, kAsciiNoteColor},
    {7, "CR Translation:", K::Special, SETUP_FIELD(asciiUploadCrMode), kSetupValueCol, 0, 0, 0},
    {8, "LF Translation:", K::Special, SETUP_FIELD(asciiUploadLfMode), kSetupValueCol, 0, 0, 0},
    {9, "Local Echo On During Uploads?:", K::YesNo, SETUP_FIELD(asciiUploadLocalEcho), 55, 0, 0, 0},
    {10, "Expand Blank Lines to Spaces?:", K::YesNo, SETUP_FIELD(asciiExpandBlankLines), 55, 0, 0, 0},
    {11, "Line Pace time in 1/10 seconds:", K::Number, SETUP_FIELD(asciiLinePaceTenths), kSetupValueCol, 3, 0, 255},
    {12, "Char Pace time in 1/10 seconds:", K::Number, SETUP_FIELD(asciiCharPaceTenths), kSetupValueCol, 3, 0, 255},
    {13, "Pacing Char (0 for none):", K::Number, SETUP_FIELD(asciiPacingChar), kSetupValueCol, 3, 0, 255,
     "(ASCII Value)", 40, kAsciiNoteColor},
    {16, "CR Translation:", K::Special, SETUP_FIELD(asciiDownloadCrMode), kSetupValueCol, 0, 0, 0},
    {17, "LF Translation:", K::Special, SETUP_FIELD(asciiDownloadLfMode), kSetupValueCol, 0, 0, 0},
};
// The same 11 is passed to runSetupScreen, and asciiItem relies on it when it indexes the table.
static_assert(sizeof kAsciiItems / sizeof kAsciiItems[0] == 11);

// The first letter of the label is what tells a CR row from an LF row, so rewording "CR
// Translation:" could change which texts and choices the row offers.
bool crRow(const SetupItem& item) { return item.label[0] == 'C'; }

// The texts are all 16 characters wide, so a short one such as "None" wipes out a longer one drawn
// there before. A mode above 2 is shown as blanks.
const char* translationText(unsigned mode, bool cr) {
  switch (mode) {
    case 0: return "None            ";
    case 1: return "Strip Out       ";
    case 2: return cr ? "Add LF after CR " : "Add CR before LF";
    default: return "                ";
  }
}

// The line-ending chooser: Esc keeps the value.
void chooseTranslation(const SetupItem& item, ConfigRecord& c) {
  bool cr = crRow(item);
  openWindow(13, 7, 68, 18, 0, 3, "", 14, 7, 0);
  writeCentered(3, -1, cr ? "How should Carriage Returns be handled?" : "How should Line Feeds be handled?");
  // The position in this list is the stored mode: 0 leaves the characters alone, 1 strips them and
  // 2 adds the partner character. translationText must keep the same numbering.
  const char* const items[] = {"Leave them alone", "Strip them out", cr ? "Add LF after them" : "Add CR before them"};
  unsigned current = setupValue(c, item.offset, item.size);
  // A stored mode above 2 has no line in the list, so the highlight then starts on the first one.
  int choice = chooseFromItems(3, items, "LSA", nullptr, 18, 30, 11, current <= 2 ? static_cast<int>(current) : 0);
  // The window is closed before the choice is tested, so it goes away after Esc as well.
  closeWindow();
  if (choice >= 0) setSetupValue(c, item.offset, item.size, static_cast<unsigned>(choice));
}

// Translation rows are edited through chooseTranslation and then redrawn from the record; the
// other rows go to runSetupItem.
int asciiItem(int item, bool highlighted, bool edit, void* record, const void*) {
  auto& c = *static_cast<ConfigRecord*>(record);
  const SetupItem& it = kAsciiItems[item - 1];
  // The headings belong to no item, so they are drawn together with the first one. Drawing them
  // again on later visits to that item does no more than repeat the same text.
  if (item == 1) {
    writeAt(3, 6, kAsciiNoteColor, "ASCII Upload Options");
    writeAt(3, 15, kAsciiNoteColor, "ASCII Download Options");
  }
  if (it.kind != K::Special) return runSetupItem(it, highlighted, edit, c);
  if (edit) chooseTranslation(it, c);
  int color = fieldItemColor(highlighted);
  writeAt(3, it.row, color, it.label);
  writeAt(kSetupValueCol, it.row, color, translationText(setupValue(c, it.offset, it.size), crRow(it)));
  return edit;
}

// --- Zmodem -----------------------------------------------------------------------------

const SetupItem kZmodemItems[] = {
    {3, "Use 32 bit CRC?:", K::YesNo, SETUP_FIELD(zmodemCrc32), 60, 0, 0, 0},
    {4, "Use Auto Download Feature?:", K::YesNo, SETUP_FIELD(zmodemAutoDownload), 60, 0, 0, 0},
    {5, "Allow Send Crash Recovery?:", K::YesNo, SETUP_FIELD(zmodemSendCrashRecovery), 60, 0, 0, 0},
    {6, "Allow Receive Crash Recovery?:", K::YesNo, SETUP_FIELD(zmodemReceiveCrashRecovery), 60, 0, 0, 0},
};

// The four rows are plain yes/no fields, so the table entry is enough and no row needs its own
// code.
int zmodemItem(int item, bool highlighted, bool edit, void* record, const void*) {
  return runSetupItem(kZmodemItems[item - 1], highlighted, edit, *static_cast<ConfigRecord*>(record));
}

// --- Kermit -----------------------------------------------------------------------------

const SetupItem kKermitItems[] = {
    {3, "File Format:", K::Special, 0, 0, kSetupValueCol, 0, 0, 0},
    {4, "Packet Size:", K::Number, SETUP_FIELD(kermitPacketSize), 39, 2, 10, 94},
    {5, "Number of Pad Characters?:", K::Number, SETUP_FIELD(kermitPadCount), 39, 2, 0, 94},
    {6, "Pad Character? (ASCII):", K::Number, SETUP_FIELD(kermitPadChar), 39, 2, 0, 94},
    {7, "Quote Character? (ASCII):", K::Number, SETUP_FIELD(kermitQuoteChar), 38, 3, 32, 126},
    {8, "Packet Start Character? (ASCII):", K::Number, SETUP_FIELD(kermitPacketStartChar), 39, 2, 0, 94},
    {9, "EOLN Character? (ASCII):", K::Number, SETUP_FIELD(kermitEolChar), 39, 2, 0, 94},
};

// Only the file format needs its own code, because it offers two named values; the numeric rows
// take their width and limits from the table.
int kermitItem(int item, bool highlighted, bool edit, void* record, const void*) {
  auto& c = *static_cast<ConfigRecord*>(record);
  const SetupItem& it = kKermitItems[item - 1];
  if (item != 1) return runSetupItem(it, highlighted, edit, c);
  const char* const formats[] = {"Binary", "ASCII"};
  if (edit) {
    // Any nonzero stored format counts as ASCII. A new choice is stored as 0 for Binary or 1 for
    // ASCII, and Esc keeps the old value.
    int format = chooseFromItems(2, formats, "BA", nullptr, 7, 54, 8, c.kermitFileFormat ? 1 : 0);
    if (format >= 0) c.kermitFileFormat = static_cast<uint8_t>(format);
  }
  int color = fieldItemColor(highlighted);
  writeAt(3, it.row, color, it.label);
  // Padding to the six letters of "Binary" makes "ASCII" cover the last letter when the format
  // changes.
  writeAt(kSetupValueCol, it.row, color, padRight(formats[c.kermitFileFormat ? 1 : 0], 6));
  return edit;
}

// --- External protocols -----------------------------------------------------------------

constexpr int kNameCol = 13, kUploadCol = 31, kDownloadCol = 48, kAskCol = 65;

// One item is a whole protocol with four fields, so this screen has no SetupItem table. p refers
// into the record, and edits take effect there directly. Item 1 is on row 5 and item 6 on row 10.
int externalItem(int item, bool highlighted, bool edit, void* record, const void*) {
  auto& c = *static_cast<ConfigRecord*>(record);
  ExternalProtocol& p = c.externalProtocols[item - 1];
  int row = item + 4;
  // The column headings are written when the first item is drawn, and skipped while it is being
  // edited since they are already on screen.
  if (item == 1 && !edit) {
    writeAt(3, 3, 12, "Protocol");
    writeAt(13, 3, 12, "Name");
    writeAt(31, 3, 12, "Upload.Bat");
    writeAt(48, 3, 12, "Download.Bat");
    writeAt(65, 3, 12, "Ask FileName");
  }
  if (edit) {
    // The edit fields are shown in reverse video. The caller's attribute is saved here and put
    // back after the last field, so that later output keeps its colours.
    uint8_t attribute = currentAttr();
    setTextAttribute(reverseAttr());
    // Opening an item leads through name, upload batch, download batch and the question in this
    // order. No result is tested in between, so the sequence runs to the end.
    editTextField(0, kNameCol, row, 12, "", p.name);
    editTextField(0, kUploadCol, row, 12, "", p.uploadBatch);
    editTextField(0, kDownloadCol, row, 12, "", p.downloadBatch);
    p.askFileName = static_cast<uint8_t>(pickSetupYesNo(70, row, p.askFileName));
    setTextAttribute(attribute);
  }
  // The highlight covers the four values only; the number and colon in front keep their fixed
  // colour.
  int color = fieldItemColor(highlighted);
  writeAt(6, row, 9, formatIntRight(item, 1));
  writeAt(7, row, 9, ":");
  writeAt(kNameCol, row, color, p.name);
  writeAt(kUploadCol, row, color, p.uploadBatch);
  writeAt(kDownloadCol, row, color, p.downloadBatch);
  writeAt(kAskCol, row, color, yesNoText(p.askFileName));
  return edit;
}

}  // namespace

int asciiSetupScreen(ConfigRecord& config) {
  // The height of 15 covers rows 3 to 17 with the headings and gaps, so it is larger than the 11
  // items.
  return runSetupScreen(54, 15, 11, "ASCII Transfers Setup", config, asciiItem);
}

int zmodemSetupScreen(ConfigRecord& config) {
  return runSetupScreen(54, 4, 4, "Zmodem Transfers Setup", config, zmodemItem);
}

int kermitSetupScreen(ConfigRecord& config) {
  return runSetupScreen(54, 7, 7, "Kermit Transfers Setup", config, kermitItem);
}

int externalProtocolsScreen(ConfigRecord& config) {
  // The six items index externalProtocols directly, so this count must not exceed the array. The
  // height of 8 covers rows 3 to 10, from the headings to the last protocol.
  return runSetupScreen(76, 8, 6, "External Protocols Setup", config, externalItem);
}
