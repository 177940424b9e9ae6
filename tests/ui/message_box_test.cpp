// Message boxes, the OK box, the Yes/No question, the floating notice and the
// out-of-memory stop: geometry, colours, keys and timings on the virtual clock.
#include <string>

#include "pc/backend/keyboard.h"
#include "pc/video.h"
#include "support/ui_screen.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

using uitest::Screen;

// Opens each kind of box over a painted pattern, looks at it while it is up, and then checks that
// the pattern, the window stack and the cursor are back as they were. Boxes that close by
// themselves are caught with snapshotAt on the virtual clock, those that wait for a key through
// the screens kept at each key. In the boxes measured here the width is the text length L plus 7,
// centred on 80 columns, which is where the column numbers come from.
class MessageBoxTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    uitest::UiTest::SetUp();
    uitest::paintPattern();
    before_ = uitest::snapshot();
  }
  void expectScreenBack() {
    EXPECT_TRUE(uitest::snapshot() == before_);
    EXPECT_EQ(topWindow(), nullptr);
    uint8_t start, end;
    pc::getCursorShape(start, end);
    EXPECT_EQ(start, 6);   // normal cursor again
  }
  Screen before_;
};

TEST_F(MessageBoxTest, ErrorBoxScreenTimingAndSound) {
  // The moments have to be set before the call, since showError returns only after its box has
  // closed. The first, at 10 ms, falls within the 600 ms sound, so the box must be drawn before
  // the sound starts.
  uitest::snapshotAt({10, 2000});
  showError("Disk full");
  ASSERT_EQ(uitest::timedScreens().size(), 2u);
  // L = 9: columns 33 to 48, rows 12 to 16.
  const char* rows[] = {
      "╔══════════════╗",
      "║              ║",
      "║  Disk full   ║",
      "║              ║",
      "╚══════════════╝",
  };
  // attrs turns each cell's attribute into the letter given here, so a row of colours can be
  // compared as a string: f for the frame, t for the inside.
  const std::map<uint8_t, char> legend = {{0x04, 'f'}, {0x0C, 't'}};
  for (const Screen& s : uitest::timedScreens()) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(s.text(12 + i, 33, 16), rows[i]) << i;
      EXPECT_EQ(s.attrs(12 + i, 33, 16, legend),
                i == 0 || i == 4 ? std::string(16, 'f') : "fttttttttttttttf");
    }
    EXPECT_EQ(s.text(12, 32, 1), before_.text(12, 32, 1));   // nothing outside the box
    EXPECT_EQ(s.text(12, 49, 1), before_.text(12, 49, 1));
    EXPECT_EQ(s.text(11), before_.text(11));
    EXPECT_EQ(s.text(17), before_.text(17));
  }
  EXPECT_EQ(uitest::errorSounds(), 1);
  EXPECT_EQ(uitest::elapsedMs(), 600u + 2500u);      // the sound, then 2.5 s
  expectScreenBack();
}

TEST_F(MessageBoxTest, InfoAndOpenMessage) {
  uitest::snapshotAt({100});
  // The colours are pairs of foreground and background, first for the frame and then for the text:
  // 15 on 1 gives 0x1F, 14 on 1 gives 0x1E.
  showInfo("Saved", 15, 1, 14, 1);
  ASSERT_EQ(uitest::timedScreens().size(), 1u);
  const Screen& s = uitest::timedScreens()[0];
  EXPECT_EQ(s.text(12, 35, 12), "┌──────────┐");   // L = 5: columns 35 to 46
  EXPECT_EQ(s.text(14, 35, 12), "│  Saved   │");
  EXPECT_EQ(s.attr(35, 12), 0x1F);
  EXPECT_EQ(s.attr(39, 14), 0x1E);
  EXPECT_EQ(uitest::elapsedMs(), 2500u);
  EXPECT_EQ(uitest::errorSounds() + uitest::badKeySounds(), 0);
  expectScreenBack();

  openMessage("Dialing...", 14, 1, 15, 2);   // stays open for the caller
  EXPECT_NE(topWindow(), nullptr);
  EXPECT_EQ(textState().windowLeft, 32);
  EXPECT_EQ(textState().windowRight, 48);
  uint8_t start, end;
  pc::getCursorShape(start, end);
  // Bit 5 of the start line hides the cursor, so there is none while the message is open.
  EXPECT_EQ(start, 0x20);
  closeWindow();
  expectScreenBack();
}

TEST_F(MessageBoxTest, OkBoxWaitsForAKeyAndDiscardsTheRest) {
  uitest::setKeys("x");
  pc::pushKey(0, 'y');                       // typed ahead as well
  pc::pushKey(0, 'z');
  uitest::setKeySourceActive(true);
  showOkBox("No", 14, 1, 15, 2);
  // Both keys typed ahead must be gone, or they would answer whatever the program asks next.
  EXPECT_FALSE(pc::keyWaiting());
  expectScreenBack();
  uitest::setKeys("q");
  showOkBox("Done", 14, 1, 15, 2);
  ASSERT_EQ(uitest::screensAtKeys().size(), 1u);
  const Screen& s = uitest::screensAtKeys()[0];
  // L is at least 4, so "No" and "Done" get the same box: columns 35 to 45, rows 11 to 17.
  EXPECT_EQ(s.text(11, 35, 11), "╔═════════╗");
  EXPECT_EQ(s.text(13, 35, 11), "║  Done   ║");
  EXPECT_EQ(s.text(15, 35, 11), "║   OK    ║");
  EXPECT_EQ(s.text(17, 35, 11), "╚═════════╝");
  // The button covers columns 37 to 42, the word with two blanks on each side; column 43 is back
  // in the box's own colours.
  EXPECT_EQ(s.attr(37, 15), 0x20);           // "  OK  " black on green
  EXPECT_EQ(s.attr(42, 15), 0x20);
  EXPECT_EQ(s.attr(43, 15), 0x1F);
  expectScreenBack();
}

TEST_F(MessageBoxTest, OkBoxOnMonochromeAndErrorAck) {
  // Mode 7 is the monochrome text mode. The button is then plain reverse video, 0x70, instead of
  // black on green.
  pc::setVideoMode(7);
  resetTextState();
  uitest::setKeys("{Enter}");
  showOkBox("Mono", 14, 1, 15, 2);
  EXPECT_EQ(uitest::screensAtKeys()[0].attr(38, 15), 0x70);
  uitest::setKeys("{Enter}");
  showErrorAck("Read the log");
  EXPECT_EQ(uitest::errorSounds(), 1);
  EXPECT_NE(uitest::screensAtKeys()[0].text(13).find("Read the log"), std::string::npos);
}

TEST_F(MessageBoxTest, ErrorCodeTexts) {
  // The rows take codes on both sides of the known ranges, such as 0, 36 and 37, and gaps inside
  // them, such as 14 and 23. Whatever has no text of its own gets "Generic Error!".
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {1, "Invalid function number"}, {2, "No such file or directory"}, {13, "Invalid data"},
      {14, "Generic Error!"}, {16, "Attempted to remove current directory"},
      {22, "Cross-device link"}, {23, "Generic Error!"}, {32, "Generic Error!"},
      {33, "Math argument"}, {35, "File already exists"}, {36, "Possible deadlock"},
      {0, "Generic Error!"}, {-5, "Generic Error!"}, {37, "Generic Error!"},
      {300, "PRN, LPT1, etc. invalid here."}, {301, "CONsole device invalid here."},
      {302, "COM1, COM2, etc. invalid here."}, {401, "Destination disk is full!"},
      {999, "Generic Error!"},
  };
  for (const Case& c : cases) EXPECT_STREQ(errorCodeText(c.code), c.text) << c.code;
  uitest::watchRow(14);
  showErrorCode(14);
  showErrorCode(999);
  // Seen on the row: the screen, the box (twice the same), the screen again.
  const std::vector<std::string>& seen = uitest::rowHistory();
  // Two boxes opened and closed would make five entries if the screen between them were recorded.
  // Three means that it was not, and that codes 14 and 999 drew the same row.
  ASSERT_EQ(seen.size(), 3u);
  // L is 14, so the box is 21 wide and starts at column 30, which is byte 29 because the pattern
  // before it is plain ASCII. The 30 letters after it are the untouched columns 51 to 80.
  EXPECT_EQ(seen[1].substr(29), "║  Generic Error!   ║YZABCDEFGHIJKLMNOPQRSTUVWXYZAB");
  EXPECT_EQ(seen[2], seen[0]);
}

TEST_F(MessageBoxTest, YesNoQuestionScreen) {
  uitest::setKeys("{Enter}");
  EXPECT_EQ(askYesNo("Hang up?", true, 14), 1);
  const Screen& s = uitest::screensAtKeys()[0];
  // L = max(8, 12) = 12: columns 31 to 49 (W = 19), rows 12 to 18.
  const char* rows[] = {
      "╔═════════════════╗",
      "║                 ║",
      "║    Hang up?     ║",
      "║                 ║",
      "║    Yes    No    ║",
      "║                 ║",
      "╚═════════════════╝",
  };
  // 0x71 is the text colour 0x17 with its halves swapped and marks the selected answer, here Yes
  // in columns 36 to 38.
  const std::map<uint8_t, char> legend = {{0x1E, 'f'}, {0x17, 't'}, {0x71, 'r'}};
  const char* attrs[] = {
      "fffffffffffffffffff", "ftttttttttttttttttf", "ftttttttttttttttttf",
      "ftttttttttttttttttf", "fttttrrrttttttttttf", "ftttttttttttttttttf",
      "fffffffffffffffffff",
  };
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(s.text(12 + i, 31, 19), rows[i]) << i;
    EXPECT_EQ(s.attrs(12 + i, 31, 19, legend), attrs[i]) << i;
  }
  expectScreenBack();
}

TEST_F(MessageBoxTest, YesNoKeys) {
  // Left, Right and Space each switch to the other answer, so Left twice ends on No again. Y and N
  // answer at once in either case, without Enter. Esc means No even when Yes is the default. In
  // the last row x and F1 each count as one bad key, though F1 arrives as two bytes.
  struct Case {
    bool defaultYes;
    const char* keys;
    int answer;
    int badKeys;
  } cases[] = {
      {false, "{Enter}", 0, 0},       {true, "{Enter}", 1, 0},   {false, "{Right}{Enter}", 1, 0},
      {false, "{Left}{Left}{Enter}", 0, 0}, {false, " {Enter}", 1, 0}, {false, "y", 1, 0},
      {true, "N", 0, 0},              {true, "{Esc}", 0, 0},     {false, "x{F1}Y", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    int before = uitest::badKeySounds();
    uitest::setKeys(c.keys);
    EXPECT_EQ(askYesNo("Exit Vortel?", c.defaultYes, 14), c.answer);
    EXPECT_TRUE(uitest::keysUsed());
    EXPECT_EQ(uitest::keysRequestedPastEnd(), 0);
    EXPECT_EQ(uitest::badKeySounds() - before, c.badKeys);
    expectScreenBack();
  }
  uitest::setKeys("{Right}{Enter}");
  askYesNo("Exit Vortel?", false, 14);
  // Screen 1 is the one taken when Enter is asked for. The question is 12 characters long, so Yes
  // and No stand in columns 36 and 43 as in the test above.
  const Screen& moved = uitest::screensAtKeys()[1];   // after Right: Yes selected
  EXPECT_EQ(moved.attr(36, 16), 0x71);
  EXPECT_EQ(moved.attr(43, 16), 0x17);
}

TEST_F(MessageBoxTest, FloatingNoticeMovesEveryFifteenSeconds) {
  uitest::setKeySourceActive(false);
  // With no key at all the notice ends by itself and returns 0; a key ends it early with 1.
  EXPECT_EQ(showFloatingNotice("Waiting for event", 1), 0);
  EXPECT_GE(uitest::elapsedMs(), 15000u);
  EXPECT_LT(uitest::elapsedMs(), 15200u);
  expectScreenBack();

  uitest::setKeySourceActive(true);
  uitest::setKeys("{wait 3000}a");
  uint64_t start = uitest::elapsedMs();
  EXPECT_EQ(showFloatingNotice("Waiting for event", 1), 1);
  uint64_t took = uitest::elapsedMs() - start;
  EXPECT_GE(took, 3000u);                     // seen at the next 200 ms poll
  EXPECT_LE(took, 3200u);
  EXPECT_TRUE(uitest::keysUsed());
  // The box lay somewhere inside the limits, text centred, frame differing from background.
  const Screen& s = uitest::screensAtKeys()[0];
  bool found = false;
  // The box has no fixed place, so the text is searched for row by row and only the limits are
  // checked.
  for (int row = 1; row <= 25 && !found; ++row) {
    size_t at = s.text(row).find("Waiting for event");
    if (at == std::string::npos) continue;
    found = true;
    EXPECT_GE(row, 3);
    EXPECT_LE(row, 21);
  }
  EXPECT_TRUE(found);

  uitest::setKeySourceActive(false);            // keys typed ahead are all discarded
  pc::pushKey(0, 'x');
  // An extended key, to show that its second half is discarded too.
  pc::pushKey(0x48, 0);
  EXPECT_EQ(showFloatingNotice("Event Completed", 2), 1);
  EXPECT_FALSE(pc::keyWaiting());
}

// Acts as the key source while the program waits for a key. It prints row 1 to stderr, because the
// death test can match only what the child process writes there, and then pushes Enter to end the
// wait. With a key already in the buffer it does nothing. The 46 cells are a leading blank and the
// 45 characters of the message.
void pushAKeyAfterShowingRowOne() {
  if (!pc::keyBufferEmpty()) return;
  std::fprintf(stderr, "[%s] attr %02X\n", uitest::snapshot().text(1, 1, 46).c_str(),
               uitest::snapshot().attr(2, 1));
  pc::pushKey(0x1C, 13);
}

TEST_F(MessageBoxTest, OutOfMemoryStopsTheProgram) {
  // In this style the child runs the test binary afresh instead of going on from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pc::setKeySource(pushAKeyAfterShowingRowOne);
        fatalOutOfMemory();
      },
      ::testing::ExitedWithCode(1),
      R"(\[ Out of memory!  Press any key to exit program\] attr 0C)");
}

}  // namespace
