// The transfer status window: its layout cell for cell, the estimate, and fields redrawn
// only when their value changes.
#include "transfer/status_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/clock.h"
#include "support/ui_screen.h"
#include "transfer/protocol_list.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_values.h"
#include "ui/window.h"

namespace {

class StatusWindowTest : public uitest::UiTest {
 protected:
  // Closes the transfer window before the base fixture is torn down. The tests rely on this and
  // leave the window open when they end.
  void TearDown() override {
    closeTransferWindow();
    UiTest::TearDown();
  }
  // Window position (col,row) counted from its frame corner at (5,6).
  static std::string at(int col, int row, int count) {
    // text() takes the row first, then the column. Both are 1-based here, so at(1, 1, n) starts on
    // the frame corner and at(17, 6, 8) reads screen row 11 from column 21.
    return uitest::snapshot().text(6 + row - 1, 5 + col - 1, count);
  }
  static uint8_t attrAt(int col, int row) { return uitest::snapshot().attr(5 + col - 1, 6 + row - 1); }
};

// The expected figures follow from the calls: 100000 bytes x 15 bits / 2400 is 625 s, shown as
// 0:10:25. 20480 bytes in 3 s give 6826 per second, rounded down, and 20480 / 128 gives 160
// blocks.
TEST_F(StatusWindowTest, DownloadLayoutCellForCell) {
  resetTransferValues();
  setCurrentLineSpeed(2400);
  openTransferWindow("1K-Xmodem", kDirectionReceive);
  // The start must be taken before the delay, because the elapsed time and the rate are measured
  // from it.
  int64_t start = transferSeconds();
  showTransferFileName("C:\\DL\\REPORT.ZIP", kDirectionReceive);
  showTransferEstimate(100000, 15);
  pc::delayMs(3000);
  showTransferProgress(20480, start);
  // The status is passed negated and still draws the "CRC Error" text; the sign does not choose
  // the message.
  showTransferStatus(3, kCheckCrc16, -kStatusCrcError);
  const std::vector<std::string> rows = {
      "╓───────────────────────────────────────────────┤ 1K-Xmodem Download ├╖",
      "║                                                                     ║",
      "║ Receiving: C:\\DL\\REPORT.ZIP                                         ║",
      "║   ──────────────────────────────────────────────────────────────    ║",
      "║                                                                     ║",
      "║ Xfer Time:     0:10:25          Bytes Recd:            20480        ║",
      "║ Elapsed Time:  0:00:03          Bytes Expected:       100000        ║",
      "║ Approx. CPS:      6826          Blocks Recd:             160        ║",
      "║   ──────────────────────────────────────────────────────────────    ║",
      "║                                                                     ║",
      "║ Error Count:  3                 Error Correction: CRC - 16          ║",
      "║ Last Error/Message: CRC Error                                       ║",
      "║                                                                     ║",
      "╙─────────────────────────────────────────────────────────────────────╜",
  };
  uitest::Screen s = uitest::snapshot();
  // The count of 71 is in screen cells, not bytes: the box characters take several bytes each in
  // the expected strings.
  for (int r = 0; r < 14; ++r) EXPECT_EQ(s.text(6 + r, 5, 71), rows[r]) << "window row " << r + 1;
  // Labels in the text colour, values in light cyan, rules and frame in dark grey, on blue.
  EXPECT_EQ(s.attr(5 + 2, 6 + 5), 0x17);   // "Xfer Time:"
  // attr() takes the column first, the reverse of text(). The offsets are 0-based from the frame
  // corner, so +16, +5 is window column 17, row 6. The high hex digit is the background, the low
  // one the text colour.
  EXPECT_EQ(s.attr(5 + 16, 6 + 5), 0x1B);  // its value
  EXPECT_EQ(s.attr(5 + 13, 6 + 2), 0x1B);  // the name
  EXPECT_EQ(s.attr(5 + 4, 6 + 3), 0x18);   // the rule
  EXPECT_EQ(s.attr(5, 6), 0x18);           // the frame
  EXPECT_EQ(s.cursorStart & 0x20, 0x20);   // cursor hidden
}

TEST_F(StatusWindowTest, UploadLabelsAndNameColumn) {
  openTransferWindow("Xmodem", kDirectionSend);
  // 60 + 7 = 67 characters, so the first 17 are cut off and 43 of the n's remain before END.TXT.
  showTransferFileName(std::string(60, 'n').append("END.TXT").c_str(), kDirectionSend);
  // The title is searched for across the top row, so this check does not depend on its column.
  EXPECT_NE(at(1, 1, 71).find("┤ Xmodem Upload ├"), std::string::npos);
  EXPECT_EQ(at(3, 3, 9), "Sending: ");
  // A long name shows its last 50 characters.
  EXPECT_EQ(at(12, 3, 50), std::string(43, 'n') + "END.TXT");
  EXPECT_EQ(at(35, 6, 11), "Bytes Sent:");
  EXPECT_EQ(at(35, 7, 14), "Bytes to Send:");
  EXPECT_EQ(at(35, 8, 12), "Blocks Sent:");
}

TEST_F(StatusWindowTest, EstimateUses11000AboveFastLines) {
  struct Case {
    uint32_t speed;
    uint32_t total;
    int bits;
    const char* time;
    // The estimate writes the speed it used back to the current line speed, so 19200 reads as
    // 11000 afterwards, while 9600 stays.
    uint32_t speedAfter;
  };
  const Case cases[] = {
      {2400, 100000, 15, " 0:10:25", 2400},
      {9600, 100000, 15, " 0:02:36", 9600},
      {19200, 100000, 15, " 0:02:16", 11000},
      {115200, 100000, 11, " 0:01:40", 11000},
      {0, 100000, 13, " 0:01:58", 11000},
      {300, 1000000, 15, "13:53:20", 300},
      {1200, 100, 15, " 0:00:01", 1200},
  };
  openTransferWindow("Zmodem", kDirectionSend);
  // The cases share one open window, so a shorter value must also wipe the longer one before it: "
  // 0:00:01" follows "13:53:20".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    setCurrentLineSpeed(c.speed);
    showTransferEstimate(c.total, c.bits);
    EXPECT_EQ(at(17, 6, 8), c.time);
    // The total is right-aligned in 10 cells; 100 after 1000000 has to blank the four leading
    // digits.
    EXPECT_EQ(at(53, 7, 10), std::string(10 - std::to_string(c.total).size(), ' ') + std::to_string(c.total));
    EXPECT_EQ(currentLineSpeed(), c.speedAfter);
  }
  // A total of 0 clears the times and shows 0 bytes.
  showTransferProgress(5000, transferSeconds());
  // The progress call above first puts 5000 into the byte count, so the zeros checked below show
  // that the estimate resets the counters as well as the total.
  showTransferEstimate(0, 13);
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(at(17, row, 8), "        ");
    EXPECT_EQ(at(53, row, 10), "         0");
  }
}

TEST_F(StatusWindowTest, StatusFieldsRedrawnOnlyWhenChanged) {
  openTransferWindow("Xmodem", kDirectionReceive);
  showTransferStatus(0, kCheckCrc16, kStatusWaitingFile);
  EXPECT_EQ(at(23, 12, 31), "Waiting For File...            ");
  // Paint over the three fields; the same values again leave the paint alone.
  writeAt(16, 11, 7, "##");
  writeAt(53, 11, 7, "#########");
  writeAt(23, 12, 7, "#");
  // The paint survives because the values are compared with those last drawn, not with what is on
  // the screen.
  showTransferStatus(0, kCheckCrc16, kStatusWaitingFile);
  EXPECT_EQ(at(16, 11, 2), "##");
  EXPECT_EQ(at(53, 11, 9), "#########");
  EXPECT_EQ(at(23, 12, 1), "#");
  // A changed value redraws only its own field; the shorter message covers the longer.
  showTransferStatus(0, kCheckCrc16, -kStatusLostCarrier);
  EXPECT_EQ(at(16, 11, 2), "##");
  EXPECT_EQ(at(23, 12, 31), "Lost Carrier Signal            ");
  // Count and check type change together here while the message stays the same; the count now
  // fills both cells of its field.
  showTransferStatus(12, kCheckSum, -kStatusLostCarrier);
  EXPECT_EQ(at(16, 11, 2), "12");
  EXPECT_EQ(at(53, 11, 9), "Check Sum");
  // Forgetting (as every file open does) redraws all three.
  writeAt(16, 11, 7, "##");
  // Without this call the next one, which repeats the last values, would draw nothing and leave
  // the paint in place.
  forgetTransferStatus();
  showTransferStatus(12, kCheckSum, -kStatusLostCarrier);
  EXPECT_EQ(at(16, 11, 2), "12");
}

TEST_F(StatusWindowTest, NothingIsDrawnWithoutTheWindowOnTop) {
  // A filled screen makes a stray write show up in the comparison, which a blank one could hide.
  uitest::paintPattern();
  uitest::Screen before = uitest::snapshot();
  showTransferStatus(1, kCheckCrc16, kStatusSending);
  showTransferProgress(1000, transferSeconds());
  showTransferEstimate(1000, 15);
  showTransferFileName("X", kDirectionSend);
  EXPECT_TRUE(uitest::snapshot() == before);
  openTransferWindow("Xmodem", kDirectionSend);
  // The transfer window is still open but no longer on top, and that alone must stop the drawing.
  openWindow(10, 10, 20, 12, {.frameStyle = 1, .frameColor = 7, .backColor = 0, .foreColor = 7});  // a message box on top of it
  uitest::Screen boxed = uitest::snapshot();
  showTransferStatus(1, kCheckCrc16, kStatusSending);
  EXPECT_TRUE(uitest::snapshot() == boxed);
  // Takes the message box off again, so that the transfer window is on top when TearDown closes
  // it.
  closeWindow();
}

TEST(TransferStatusTexts, MessagesArePaddedAndNegativeCodesShareThem) {
  for (int code = 0; code < kStatusCount; ++code) {
    // 31 is the width of the message field, so a text of this length overwrites whatever message
    // stood there.
    EXPECT_EQ(std::string(transferStatusText(code)).size(), 31u);
    EXPECT_STREQ(transferStatusText(-code), transferStatusText(code));
  }
  EXPECT_STREQ(transferStatusText(-20), "Too Many Errors, Xfer Cancelled");
  EXPECT_STREQ(transferStatusText(16), "Fatal Error Occured            ");
  // A code outside the table falls back to the text of code 0.
  EXPECT_STREQ(transferStatusText(99), transferStatusText(0));
  EXPECT_STREQ(checkTypeName(kCheckCrc32), "CRC - 32 ");
  EXPECT_STREQ(checkTypeName(kCheckNone), "None     ");
}

}  // namespace
