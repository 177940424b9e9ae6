// The protocol pick list: its items and hot letters, where it opens, which item it
// starts on, and the protocol number each choice gives.
#include <string>

#include "common/config_record.h"
#include "common/padded_text.h"
#include "support/ui_screen.h"
#include "transfer/protocol_list.h"

namespace {

class ProtocolListTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    setConfigDefaults(config_, "");
    setPaddedText(config_.externalProtocols[0].name, "HS/Link");
    setPaddedText(config_.externalProtocols[2].name, "BiModem");
  }
  ConfigRecord config_{};
};

TEST_F(ProtocolListTest, ItemsPlacementAndHotLetters) {
  uitest::setKeys("{Enter}");
  EXPECT_EQ(pickProtocol("Up Load", 3, config_), 3);
  const uitest::Screen& s = uitest::screensAtKeys()[0];
  EXPECT_EQ(s.text(3, 57, 21), "╔════════╡ Up Load ╞╗");
  const char* rows[] = {"ASCII", "SEAlink Derived", "Xmodem", "1K-Xmodem", "Ymodem Batch", "Ymodem-G Batch",
                        "Zmodem", "KeRmit", "1: HS/Link", "3: BiModem", "Quit/None"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(s.text(4 + i, 59, 17), (rows[i] + std::string(17, ' ')).substr(0, 17));
  EXPECT_EQ(s.text(15, 57, 1), "╚");
  // Hot letters in light red: K of 1K-Xmodem, G of Ymodem-G, R of KeRmit, the slot digit.
  EXPECT_EQ(s.attr(60, 7) & 0x0F, 12);
  EXPECT_EQ(s.attr(66, 9) & 0x0F, 12);
  EXPECT_EQ(s.attr(61, 11) & 0x0F, 12);
  EXPECT_EQ(s.attr(59, 12) & 0x0F, 12);
  EXPECT_EQ(s.attr(59, 7), s.attr(62, 7));  // the bar starts on item 4, 1K-Xmodem
}

TEST_F(ProtocolListTest, StartItemAndChoices) {
  struct Case {
    int current;
    const char* keys;
    int chosen;
  } cases[] = {
      {-1, "{Enter}", 0},  {6, "{Enter}", 6},   {100, "{Enter}", 100}, {102, "{Up}{Enter}", 100},
      {0, "r", 7},         {0, "g", 5},         {0, "3", 102},         {0, "q", -1},
      {0, "{Esc}", -1},    {7, "{Up}{Enter}", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " " + c.keys);
    uitest::setKeys(c.keys);
    EXPECT_EQ(pickProtocol("Down Load", c.current, config_), c.chosen);
    EXPECT_TRUE(uitest::keysUsed());
  }
  EXPECT_STREQ(protocolName(5, config_), "Ymodem-G Batch");
  EXPECT_STREQ(protocolName(102, config_), "BiModem     ");
  EXPECT_STREQ(protocolName(50, config_), "");
}

}  // namespace
