// Printing the directory listing to the printer or a file.
#include <cstdio>
#include <cstring>

#include "dialer/directory_commands.h"
#include "dialer/phone_directory.h"
#include "pc/dos.h"
#include "services/critical_error.h"
#include "services/date_time.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "ui/prompts.h"
#include "ui/window.h"

namespace {

constexpr int kLinesPerPage = 54;

// The name of the last Print, offered again by the next one.
char g_printName[51] = "PRN";

// A critical error counts as a failure even when putString reports success, because it is flagged
// apart from the return value.
bool put(pc::dos::File* file, const char* text) {
  return pc::dos::putString(file, text) >= 0 && !criticalErrorOccurred();
}

enum class PrintEnd { Complete, Failed, Cancelled };

// An empty directory gives no heading, just the closing form feed, and can still end as Complete.
// The list position is restored on every outcome.
PrintEnd writeListing(pc::dos::File* file, const ConfigRecord& config) {
  RecordList& entries = phoneDirectory().entries;
  savePosition(entries);
  rewind(entries);
  // 99 is above kLinesPerPage, so the first entry brings out a heading.
  int lines = 99, page = 1;
  PrintEnd end = PrintEnd::Complete;
  DirectoryEntry e;
  char text[160];
  while (end == PrintEnd::Complete && next(entries, &e)) {
    bool ok = true;
    if (lines > kLinesPerPage) {
      if (page != 1) ok = put(file, "\f\n");
      std::snprintf(text, sizeof text, "     Vortel dialing directory listing  - Date: %s   Page: %d\r\n\r\n\r\n",
                    todayString(config.dateFormat), page);
      ok = ok && put(file, text) &&
           put(file, "Name                       Phone Number               Last Call\r\n\r\n\r\n");
      ++page;
      // The heading takes 6 lines, three line ends in each of its two texts. Entries then go out
      // at counts 6 to 54, which makes 49 on a page.
      lines = 6;
    }
    std::snprintf(text, sizeof text, "%s  %s  %s\r\n", e.name, e.number,
                  restyleDate(e.lastCallDate, config.dateFormat));
    ok = ok && put(file, text);
    ++lines;
    if (!ok) end = PrintEnd::Failed;
    else if (escPressed(false)) end = PrintEnd::Cancelled;
  }
  // The closing form feed belongs to a complete listing; after a failure or a cancel nothing more
  // is sent.
  if (end == PrintEnd::Complete && !put(file, "\f\n")) end = PrintEnd::Failed;
  restorePosition(entries);
  return end;
}

}  // namespace

void printCommand(ConfigRecord& config) {
  static const int kAccepted[] = {0, 2, 300};
  int found = promptFileName(g_printName, "Print Dialing List", "Enter a filename to write to", 50, 3, kAccepted);
  if (found == 0) return;
  if (found == 1 && !askYesNo("File exists. Overwrite?", false, 14)) return;
  // Drops an error left by earlier work, which the checks below would otherwise take for one of
  // this listing.
  clearCriticalError();
  pc::dos::File* file = pc::dos::open(g_printName, "wt");
  if (!file) {
    if (!criticalErrorOccurred()) showErrorCode(pc::dos::dosError());
    showError("Printing Cancelled");
    clearCriticalError();
    return;
  }
  openMessage("Printing Phone List...  Press <Esc> to Quit", 7, 0, 14, 2);
  PrintEnd end = writeListing(file, config);
  // Closing can fail too, as buffered text may be written at that point. That turns Complete into
  // Failed but leaves Cancelled as it is.
  if (pc::dos::close(file) != 0 || criticalErrorOccurred()) {
    if (end == PrintEnd::Complete) end = PrintEnd::Failed;
  }
  closeWindow();
  if (end == PrintEnd::Complete) {
    showInfo("Printing Complete", 15, 1, 7, 2);
  } else {
    // A cancel by the user has no error number to show.
    if (end == PrintEnd::Failed && !criticalErrorOccurred()) showErrorCode(pc::dos::dosError());
    showError("Printing Cancelled");
  }
  clearCriticalError();
}
