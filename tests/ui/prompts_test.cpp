// File-name and file-pattern prompts on a temporary drive T:.
#include <cstring>
#include <string>
#include <vector>

#include "support/dos_temp_drive.h"
#include "support/ui_screen.h"
#include "services/critical_error.h"
#include "ui/prompts.h"
#include "ui/window.h"

namespace {

// Types scripted answers into promptFileName and promptFilePattern and compares the result, the
// path handed back and the messages shown. The fixture joins a temporary drive holding two files
// with the UI set-up, and its tear-down undoes these in reverse order. The case tables start with
// the path "OLD", which shows that a cancelled prompt leaves the caller's buffer alone, while an
// accepted name comes back in upper case.
class PromptsTest : public dostest::TempDrive {
 protected:
  void SetUp() override {
    dostest::TempDrive::SetUp();
    uitest::setUpUi();
    make("here.txt", "x");
    make("notes.txt", "y");
    setCriticalErrorHook(true);
  }
  void TearDown() override {
    setCriticalErrorHook(false);
    uitest::tearDownUi();
    dostest::TempDrive::TearDown();
  }
};

TEST_F(PromptsTest, FileNameOutcomes) {
  // These codes decide which outcomes the prompt lets through. With 0 alone, a missing file and
  // PRN are refused; the list with 2 accepts a new name, and the one with 300 accepts the printer.
  const std::vector<int> mustExist = {0}, newOrExisting = {0, 2}, fileOrPrinter = {0, 2, 300};
  // Results: 1 for an existing file, -1 for a new one, 2 for the printer and 0 when Esc ends the
  // prompt. A refusal keeps the prompt open, so those cases need a closing Esc or a second name.
  struct Case {
    const char* name;
    const std::vector<int>& accepted;
    const char* keys;
    int result;
    const char* path;
    std::vector<std::string> messages;
  } cases[] = {
      {"missing file", mustExist, "nofile.txt{Enter}{Esc}", 0, "OLD", {"No such file or directory"}},
      {"printer refused", mustExist, "prn{Enter}{Esc}", 0, "OLD", {"PRN, LPT1, etc. invalid here."}},
      {"serial refused", mustExist, "com2{Enter}{Esc}", 0, "OLD", {"COM1, COM2, etc. invalid here."}},
      {"console refused", mustExist, "Con{Enter}{Esc}", 0, "OLD", {"CONsole device invalid here."}},
      {"printer accepted", fileOrPrinter, "PRN{Enter}", 2, "PRN", {}},
      {"existing file", mustExist, "  here.txt  {Enter}", 1, "HERE.TXT", {}},
      {"new file", newOrExisting, "t:\\new.txt{Enter}", -1, "T:\\NEW.TXT", {}},
      {"retry after a refusal", mustExist, "gone.txt{Enter}{Ctrl-Y}notes.txt{Enter}", 1, "NOTES.TXT",
       {"No such file or directory"}},
      {"unmapped drive reports once", mustExist, "q:\\x.txt{Enter}{Esc}", 0, "OLD",
       {"drive not ready - Drive Q:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char path[81] = "OLD";
    // Ctrl-Y empties the field first; otherwise the typed name would be mixed with the preset
    // "OLD".
    uitest::setKeys(std::string("{Ctrl-Y}") + c.keys);
    uitest::watchRow(14);
    EXPECT_EQ(promptFileName(path, "Upload", "File to send:", 80,
                             static_cast<int>(c.accepted.size()), c.accepted.data()),
              c.result);
    EXPECT_STREQ(path, c.path);
    // The whole list is compared, so a message shown twice fails as well; this is what proves that
    // the unmapped drive is reported once.
    EXPECT_EQ(uitest::messages(), c.messages);
    EXPECT_TRUE(uitest::keysUsed());
    EXPECT_EQ(uitest::keysRequestedPastEnd(), 0);
    EXPECT_EQ(topWindow(), nullptr);
  }
}

TEST_F(PromptsTest, PromptWindowScreen) {
  // Room for the 40 characters of the field and the terminator.
  char path[41] = "here.txt";
  const int accepted[] = {0};
  uitest::setKeys("{Enter}");
  EXPECT_EQ(promptFileName(path, "Upload", "File to send:", 40, 1, accepted), 1);
  const uitest::Screen& s = uitest::screensAtKeys()[0];
  // The top border spans 71 cells from column 4: one corner, 59 lines and the 11 cells of the
  // title with its right corner.
  std::string top = "╓";
  for (int i = 0; i < 59; ++i) top += "─";
  EXPECT_EQ(s.text(9, 4, 71), top + "┤ Upload ├╖");
  EXPECT_EQ(s.text(11, 4, 20), "║ File to send:     ");
  EXPECT_EQ(s.text(13, 4, 16), "║ >here.txt     ");
  EXPECT_EQ(s.attr(4, 9), 0x7E);    // yellow frame on gray
  EXPECT_EQ(s.attr(6, 11), 0x70);   // black text on gray
  EXPECT_EQ(s.attr(7, 13), 0x07);   // the field in reverse video, 40 wide
  // The field runs from column 7 to 46, which is 40 cells; column 47 is window background again.
  EXPECT_EQ(s.attr(46, 13), 0x07);
  EXPECT_EQ(s.attr(47, 13), 0x70);
  EXPECT_EQ(s.text(15, 4, 1), "╙");
  // The cursor starts on the first character of the preset name, not after it.
  EXPECT_EQ(s.cursorCol, 7);
  EXPECT_EQ(s.cursorRow, 13);
  EXPECT_STREQ(path, "HERE.TXT");
}

TEST_F(PromptsTest, FilePattern) {
  // A pattern is accepted with 1 when some file matches it: "n?tes.*" finds notes.txt. "*.zip"
  // matches nothing, so it is refused and stays in the field, which is why the last case sends
  // Ctrl-Y before its second pattern.
  struct Case {
    const char* keys;
    int result;
    const char* path;
    std::vector<std::string> messages;
  } cases[] = {
      {"*.txt{Enter}", 1, "*.TXT", {}},
      {"n?tes.*{Enter}", 1, "N?TES.*", {}},
      {"*.zip{Enter}{Esc}", 0, "OLD", {"No such file or directory"}},
      {"lpt1{Enter}{Esc}", 0, "OLD", {"PRN, LPT1, etc. invalid here."}},
      {"*.zip{Enter}{Ctrl-Y}here.*{Enter}", 1, "HERE.*", {"No such file or directory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    char path[61] = "OLD";
    uitest::setKeys(std::string("{Ctrl-Y}") + c.keys);
    uitest::watchRow(14);
    EXPECT_EQ(promptFilePattern(path, "Upload", "Files to send:", 60), c.result);
    EXPECT_STREQ(path, c.path);
    EXPECT_EQ(uitest::messages(), c.messages);
    EXPECT_TRUE(uitest::keysUsed());
  }
}

}  // namespace
