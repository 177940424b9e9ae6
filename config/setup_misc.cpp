// "Miscellaneous Options Setup": screen colours, date and time style, sounds, direct
// video, the sign-on name and password, the tag line and two dialing switches.
#include <cstdio>

#include "config/setup_items.h"
#include "config/setup_screens.h"
#include "ui/field_screen.h"
#include "ui/pick_list.h"
#include "ui/message_box.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace {

// Attached to the direct-video row below. It passes on a yes/no value, so a nonzero byte in the
// record counts as yes.
void applyDirectVideo(const ConfigRecord& c) { setDirectVideo(c.directVideo != 0); }

using K = SetupItem;
// A row's place in the table is its item number minus one. The first four rows have no field
// (offset and size 0), because editMisc and miscValue pick the field by item number. Moving one of
// those rows means changing both switches.
const SetupItem kMiscItems[] = {
    {3, "Screen Background Color:", K::Special, 0, 0, kSetupValueCol, 0, 0, 0},
    {4, "Screen Text Color:", K::Special, 0, 0, kSetupValueCol, 0, 0, 0},
    {5, "Date Format Style:", K::Special, 0, 0, kSetupValueCol, 0, 0, 0},
    {6, "12 or 24 Hour Time Format:", K::Special, 0, 0, kSetupValueCol, 0, 0, 0},
    {7, "Make Noise When Calls Connect?:", K::YesNo, SETUP_FIELD(noiseOnConnect), 50, 0, 0, 0},
    {8, "Make Noise After File Transfers:", K::YesNo, SETUP_FIELD(noiseAfterTransfers), 50, 0, 0, 0},
    {9, "Use Direct Video? (Faster):", K::YesNo, SETUP_FIELD(directVideo), 50, 0, 0, 0,
     nullptr, 0, 0, false, applyDirectVideo},
    {10, "Your Name for sign ons:", K::Text, SETUP_FIELD(defaultPhoneEntry.logonName), kSetupValueCol, 20, 0, 0},
    {11, "Password for sign ons:", K::Password, SETUP_FIELD(defaultPhoneEntry.password), kSetupValueCol, 10, 0, 0},
    {12, "Clever quip for TagLine:", K::Text, SETUP_FIELD(tagLine), kSetupValueCol, 40, 0, 0},
    {13, "Guess Up/Download Filenames:", K::YesNo, SETUP_FIELD(guessFileNames), 50, 0, 0, 0},
    {14, "Dialing Screen After Calls:", K::YesNo, SETUP_FIELD(dialScreenAfterCalls), 50, 0, 0, 0},
};
// The same 12 is passed to runSetupScreen as the item count, and miscItem indexes the table
// without a check of its own.
static_assert(sizeof kMiscItems / sizeof kMiscItems[0] == 12);

// The index is the value stored in dateFormat, and the hot keys "MDY" follow the same order.
const char* const kDateItems[] = {"MMDDYY", "DDMMYY", "YYMMDD"};
const char* const kClockItems[] = {"12 Hour", "24 Hour"};

// A colour pick list: "n: name" for colours 0..count-1, the digit (hexadecimal for 16)
// as hot key; the chosen colour, or -1 on Esc.
int chooseColor(int count, int width, bool fullNames, int current) {
  // The items array only points into these buffers, so both must live until the choice returns.
  // count may be at most 16. The seventeenth byte of hotKeys stays zero and ends the string.
  char texts[16][30];
  const char* items[16];
  char hotKeys[17] = {};
  for (int i = 0; i < count; ++i) {
    hotKeys[i] = hexDigitChar(i);
    std::snprintf(texts[i], sizeof texts[i], "%c: %s", hotKeys[i], fullNames ? colorName(i) : trimRight(colorName(i)));
    items[i] = texts[i];
  }
  return chooseFromItems(count, items, hotKeys, nullptr, width, 50, 5, current);
}

// Reached only for the Special rows, items 1 to 4. Esc gives a negative choice and leaves the
// record unchanged.
void editMisc(int item, ConfigRecord& c) {
  switch (item) {
    case 1: {
      // The background gets 8 colours and the text 16, as a text-mode attribute byte has three
      // colour bits for the background and four for the foreground.
      int color = chooseColor(8, 10, false, c.backgroundColor);
      if (color < 0) break;
      // Equal colours would make the text unreadable. With text colour 7, choosing background 7
      // shows the error and keeps the old background; the user must open the item again to retry.
      if (color == c.textColor) showError("Background and Text can not be same color");
      else c.backgroundColor = static_cast<uint16_t>(color);
      break;
    }
    case 2: {
      int color = chooseColor(16, 16, true, c.textColor);
      if (color < 0) break;
      if (color == c.backgroundColor) showError("Text and Background can not be same color");
      else c.textColor = static_cast<uint16_t>(color);
      break;
    }
    case 3: {
      int format = chooseFromItems(3, kDateItems, "MDY", nullptr, 6, 50, 7, c.dateFormat);
      if (format >= 0) c.dateFormat = static_cast<uint16_t>(format);
      break;
    }
    case 4: {
      // The flag runs opposite to the list index: clock12Hour 1 highlights index 0, and choosing
      // "24 Hour" returns 1 and stores 0.
      int style = chooseFromItems(2, kClockItems, "12", nullptr, 7, 50, 8, c.clock12Hour ? 0 : 1);
      if (style >= 0) c.clock12Hour = style == 0 ? 1 : 0;
      break;
    }
    default:
      break;
  }
}

const char* miscValue(int item, const ConfigRecord& c) {
  switch (item) {
    case 1: return colorName(c.backgroundColor);
    case 2: return colorName(c.textColor);
    // A stored format above 2 would index past the table, so it is shown as MMDDYY; the record
    // itself is not corrected.
    case 3: return kDateItems[c.dateFormat <= 2 ? c.dateFormat : 0];
    default: return kClockItems[c.clock12Hour ? 0 : 1];
  }
}

// The edit comes before the drawing, so the row shows the new value. The result says that the item
// was opened, even if Esc left it unchanged.
int miscItem(int item, bool highlighted, bool edit, void* record, const void*) {
  auto& c = *static_cast<ConfigRecord*>(record);
  const SetupItem& it = kMiscItems[item - 1];
  if (it.kind != K::Special) return runSetupItem(it, highlighted, edit, c);
  if (edit) editMisc(item, c);
  int color = fieldItemColor(highlighted);
  writeAt(3, it.row, color, it.label);
  writeAt(kSetupValueCol, it.row, color, miscValue(item, c));
  return edit;
}

}  // namespace

int miscellaneousSetupScreen(ConfigRecord& config) {
  return runSetupScreen(76, 11, 12, "Miscellaneous Options Setup", config, miscItem);
}
