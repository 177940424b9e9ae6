// The scrollback ring in the program's own process: what is stored for what the
// emulation passes on, and the oldest bytes giving way.
#include "capture/scrollback.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "pc/backend/dos.h"
#include "support/shell_rig.h"
#include "support/text_files.h"
#include "ui/message_box.h"

namespace {

class ScrollbackTest : public shelltest::ShellTest {
 protected:
  void add(const std::string& text) {
    for (char c : text) scrollbackAdd(static_cast<uint8_t>(c));
  }
};

TEST_F(ScrollbackTest, StoresPrintableTextAndLineEnds) {
  const std::string a200(200, 'a');
  struct Case {
    const char* name;
    std::string in, stored;
  };
  const Case cases[] = {
      {"printable and CR", "Hello, world~\r", "Hello, world~\r"},
      {"LF, TAB, BEL, BS, Esc and high bytes ignored", "A\nB\tC\a\b\x1b\x7f\x80\xff" "D", "ABCD"},
      {"LF alone never ends a line", std::string(60, 'x') + "\n" + std::string(30, 'y'),
       std::string(60, 'x') + std::string(19, 'y') + "\r" + std::string(11, 'y')},
      {"200 characters: 79, 80 and 41", a200, a200.substr(0, 79) + "\r" + a200.substr(0, 80) + "\r" + a200.substr(0, 41)},
      {"79 characters and CR need no break", std::string(79, 'b') + "\r", std::string(79, 'b') + "\r"},
      {"CR restarts the count", std::string(50, 'c') + "\r" + std::string(79, 'd'),
       std::string(50, 'c') + "\r" + std::string(79, 'd')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetScrollback();
    add(c.in);
    EXPECT_EQ(scrollbackText(), c.stored);
  }
}

TEST_F(ScrollbackTest, RingKeepsTheNewest6143Bytes) {
  std::string stored;
  for (int i = 0; stored.size() < 6200; ++i) stored += "line " + std::to_string(i) + " of the ring\r";
  add(stored);
  EXPECT_EQ(scrollbackText(), stored.substr(stored.size() - 6143));
  add("Z");
  EXPECT_EQ(scrollbackText(), stored.substr(stored.size() - 6142) + "Z");
}

// W in the viewer when the file cannot take the text: a read-only file is not opened, and
// a full disk (the host's /dev/full) is told rather than passed over.
TEST_F(ScrollbackTest, WritingThatFailsIsReported) {
  std::ofstream(hostPath("RO.TXT"), std::ios::binary) << "kept";
  ASSERT_EQ(chmod(hostPath("RO.TXT").c_str(), 0444), 0);
  struct Case {
    const char* name;
    std::string keys;
    std::string message;
  };
  const Case cases[] = {
      {"read-only file", "wT:\\RO.TXT{Enter}{Esc}", "Error opening Scroll Back file"},
      {"full disk", "w/dev/full{Enter}{Esc}", errorCodeText(pc::dos::kErrNoSpace)},
  };
  add(std::string(3000, 'q') + "\r");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shelltest::clearScreenLog();
    shelltest::setKeys(c.keys);
    scrollbackView();
    EXPECT_TRUE(shelltest::keysUsed());
    EXPECT_TRUE(shelltest::appeared(c.message)) << c.message;
  }
  EXPECT_EQ(textfiles::readFile(hostPath("RO.TXT")), "kept");
}

}  // namespace
